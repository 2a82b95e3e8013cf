// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <utility>

namespace {

// A ring is named after its current entry, as the toolkit names rings on
// Linux: AT-SPI carries no text value for a combo box, and the toolkit tells
// assistive technology of a new entry as a change of the name. The label
// reaches it as the labelled-by relation of the label's buddy, so a screen
// reader reads both ("Evaluation mode, 1 - RIGHT EDGE"). An empty ring keeps
// its given name. Beyond the toolkit's own face it also offers the focus, as
// every other control does; its children are the toolkit's: the list of
// entries and the text field of an editable ring.
class AccessibleRing : public QAccessibleWidget {
  public:
    explicit AccessibleRing(QComboBox* ring) : QAccessibleWidget(ring, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const bool entry = t == QAccessible::Name || t == QAccessible::Value;
        return entry && !ring()->currentText().isEmpty() ? ring()->currentText()
                                                         : QAccessibleWidget::text(t);
    }
    int childCount() const override { return ring()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        QObject* parts[] = {ring()->view(), ring()->lineEdit()};
        return index >= 0 && index < childCount()
                   ? QAccessible::queryAccessibleInterface(parts[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; child && i < childCount(); ++i)
            if (this->child(i) && this->child(i)->object() == child->object()) return i;
        return -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            ring()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QComboBox* ring() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ringFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox") || !object) return nullptr;
    auto* ring = qobject_cast<QComboBox*>(object);
    return ring ? new AccessibleRing(ring) : nullptr;
}

// The nearest of the panels that holds the widget.
QWidget* panelOf(QWidget* w, std::initializer_list<QWidget*> panels) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (std::find(panels.begin(), panels.end(), p) != panels.end()) return p;
    return nullptr;
}

// The controls of one panel that Tab reaches, in the order of its definition.
// Parts of composite controls (a spin box's text field) hand their focus on.
QList<QWidget*> tabStops(QWidget* panel, std::initializer_list<QWidget*> panels) {
    QList<QWidget*> stops;
    for (QWidget* w = panel->nextInFocusChain(); w != panel; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && panelOf(w, panels) == panel)
            stops << w;
    return stops;
}

// The control whose caret moves are not announced now, and the handler that
// announces everything else.
QWidget* quietControl = nullptr;
QAccessible::UpdateHandler forwardTo = nullptr;

bool partOf(QObject* object, QWidget* control) {
    for (; object; object = object->parent())
        if (object == control) return true;
    return false;
}

// The control or a part of it (a spin box's text field) has the keyboard focus.
bool holdsFocus(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// Hands the event on as if no handler of ours were installed.
void announceButQuietCaret(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextCaretMoved && partOf(event->object(), quietControl))
        return;
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(forwardTo);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

QString plainText(const QString& text) {
    return QString(text).remove(QLatin1Char('&'));
}

QPushButton* namedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(plainText(text));
    return button;
}

void installRingAccessibility() {
    QAccessible::installFactory(ringFactory); // installing it again changes nothing
}

void chainPanelFocus(std::initializer_list<QWidget*> panels) {
    QList<QWidget*> order;
    for (QWidget* panel : panels)
        order += tabStops(panel, panels);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void setEscapeButton(QWidget* panel, QAbstractButton* button) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
    escape->setContext(Qt::WindowShortcut); // the panel's own visibility enables it
    QObject::connect(escape, &QShortcut::activated, button, &QAbstractButton::click);
}

void setFiguresText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAccessibleName(text);
}

CaretQuiet::CaretQuiet(QWidget* control) {
    if (!QAccessible::isActive() || !control || holdsFocus(control)) return;
    quiet_ = true;
    outer_ = std::exchange(quietControl, control);
    if (outer_) return; // the outer one's handler is installed already
    previous_ = QAccessible::installUpdateHandler(announceButQuietCaret);
    forwardTo = previous_;
}

CaretQuiet::~CaretQuiet() {
    if (!quiet_) return;
    quietControl = outer_;
    if (outer_) return;
    QAccessible::installUpdateHandler(previous_);
    forwardTo = nullptr;
}
