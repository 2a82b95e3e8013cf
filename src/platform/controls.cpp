// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls.h"

#include "accessibility.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// Lives as a child of the control and forwards its signals and events to the
// control's callback with the console's event kinds.
//
// A control's commit runs after its own left-click handler has returned: a
// handler that processes events (the dummy frame of Get) may see the mouse
// release, and the commit it brings waits until the handler is done.
class CtrlAdapter : public QObject {
    Q_OBJECT
  public:
    CtrlAdapter(QWidget* control, CtrlCallback callback)
        : QObject(control), control_(control), mouseTarget_(control), callback_(callback) {
        connectSignals();
        control->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
            area->viewport()->installEventFilter(this);
            mouseTarget_ = area->viewport();
        }
    }
    int raise(int event) {
        if (event == EVENT_LEFT_CLICK) return raiseLeftClick();
        if (event == EVENT_COMMIT && inLeftClick_) {
            ++pendingCommits_;
            return 0;
        }
        return callback_(control_, event);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ContextMenu: // right mouse button or the keyboard's menu key
            raise(EVENT_RIGHT_CLICK);
            return true;
        case QEvent::MouseButtonDblClick:
            // A scroll area's viewport passes the clicks it ignores on to the
            // area: each is taken where it first arrives, once.
            if (watched == mouseTarget_ &&
                static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
                raise(EVENT_RIGHT_DOUBLE_CLICK);
            return false;
        case QEvent::MouseButtonPress:
            // Buttons report their left click through pressed().
            if (watched == mouseTarget_ &&
                static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                !qobject_cast<QAbstractButton*>(control_))
                raise(EVENT_LEFT_CLICK);
            return false;
        case QEvent::KeyPress:
            raise(EVENT_KEYPRESS);
            return false;
        default:
            return false;
        }
    }

  private:
    int raiseLeftClick() {
        const QPointer<CtrlAdapter> alive(this);
        const bool outermost = !inLeftClick_;
        inLeftClick_ = true;
        const int result = callback_(control_, EVENT_LEFT_CLICK);
        if (!alive || !outermost) return result;
        inLeftClick_ = false;
        while (pendingCommits_ > 0) {
            --pendingCommits_;
            callback_(control_, EVENT_COMMIT);
            if (!alive) break;
        }
        return result;
    }

    // A toggle changes by a click (mouse, Space key, the accessible Press
    // action: between pressed() and released()) or by the accessible Toggle
    // action, which presses nothing and so gets the left click a click has.
    // setValue() blocks the signals: the program's own settings raise nothing,
    // and neither does a radio button that goes off because another of its
    // exclusive group was switched on: that one commits.
    void commitToggle(bool on) {
        auto* b = static_cast<QAbstractButton*>(control_);
        const bool exclusive = b->autoExclusive() || (b->group() && b->group()->exclusive());
        if (!on && !pressed_ && exclusive) return;
        const QPointer<CtrlAdapter> alive(this);
        if (!pressed_) raise(EVENT_LEFT_CLICK);
        if (alive) raise(EVENT_COMMIT);
    }

    void connectButton(QAbstractButton* b) {
        connect(b, &QAbstractButton::pressed, this, [this] {
            pressed_ = true;
            raise(EVENT_LEFT_CLICK);
        });
        connect(b, &QAbstractButton::released, this, [this] { pressed_ = false; });
        if (b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, &CtrlAdapter::commitToggle);
        else
            connect(b, &QAbstractButton::clicked, this, [this] { raise(EVENT_COMMIT); });
    }

    void connectSignals() {
        auto commit = [this] { raise(EVENT_COMMIT); };
        if (auto* b = qobject_cast<QAbstractButton*>(control_)) {
            connectButton(b);
        } else if (auto* c = qobject_cast<QComboBox*>(control_)) {
            connect(c, &QComboBox::activated, this, commit);
        } else if (auto* s = qobject_cast<QSpinBox*>(control_)) {
            s->setKeyboardTracking(false); // commit on Enter, focus loss or a step
            connect(s, &QSpinBox::valueChanged, this, commit);
        } else if (auto* d = qobject_cast<QDoubleSpinBox*>(control_)) {
            d->setKeyboardTracking(false);
            connect(d, &QDoubleSpinBox::valueChanged, this, commit);
        } else if (auto* sl = qobject_cast<QAbstractSlider*>(control_)) {
            sl->setTracking(false); // commit when the slider is released
            connect(sl, &QAbstractSlider::valueChanged, this, commit);
            connect(sl, &QAbstractSlider::sliderMoved, this, [this] { raise(EVENT_VAL_CHANGED); });
        } else if (auto* l = qobject_cast<QLineEdit*>(control_)) {
            connect(l, &QLineEdit::editingFinished, this, commit);
        }
    }

    QWidget* control_;
    QObject* mouseTarget_; // where mouse clicks arrive: the control, or its viewport
    CtrlCallback callback_;
    bool inLeftClick_ = false; // the left-click handler is running
    int pendingCommits_ = 0;   // commits that arrived meanwhile
    bool pressed_ = false;     // between the button's pressed() and released()
};

CtrlAdapter* adapterOf(QWidget* control) {
    return control->findChild<CtrlAdapter*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void InstallCtrlCallback(QWidget* control, CtrlCallback callback) {
    delete adapterOf(control);
    new CtrlAdapter(control, callback);
}

int CallCtrlCallback(QWidget* control, int event) {
    CtrlAdapter* adapter = adapterOf(control);
    return adapter ? adapter->raise(event) : 0;
}

void setValue(QSpinBox* field, int value) {
    const QSignalBlocker quiet(field);
    if (field->value() == value) return;
    const CaretQuiet caret(field);
    field->setValue(value);
}

void setValue(QDoubleSpinBox* field, double value) {
    const QSignalBlocker quiet(field);
    if (field->textFromValue(value) == field->cleanText()) return;
    const CaretQuiet caret(field);
    field->setValue(value);
}

void setValue(QComboBox* ring, int index) {
    const QSignalBlocker quiet(ring);
    ring->setCurrentIndex(index);
}

void setValue(QComboBox* ring, const QString& text) {
    const QSignalBlocker quiet(ring);
    ring->setCurrentText(text);
}

void setValue(QAbstractButton* toggle, bool on) {
    const QSignalBlocker quiet(toggle);
    toggle->setChecked(on);
}

void setValue(QAbstractSlider* slider, int value) {
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

void setValue(QLineEdit* field, const QString& text) {
    const QSignalBlocker quiet(field);
    if (field->text() == text) return;
    const CaretQuiet caret(field);
    field->setText(text);
}

void setValue(QLabel* label, const QString& text) {
    label->setText(text);
}

void setValue(QPlainTextEdit* box, const QString& text) {
    const QSignalBlocker quiet(box);
    box->setPlainText(text);
}

QRect boundingRect(QWidget* panel, const QWidget* control) {
    return QRect(control->mapTo(panel, QPoint(0, 0)), control->size());
}

#include "controls.moc"
