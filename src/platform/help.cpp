// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/help.h"

#include "controls.h"
#include "renewable.h"

#include <QPlainTextEdit>

#include <array>

namespace {
struct HelpBoxes {
    std::array<QPlainTextEdit*, 3> boxes{};
    // While tooltips are gathered, a help request only sets the tooltip.
    bool gathering = false;
};

HelpBoxes& helpBoxes() {
    return currentObject<HelpBoxes>();
}

// Space between a moved help box and the control it explains.
constexpr int kGap = 4;

QPlainTextEdit* helpBox(HelpBox box) {
    return helpBoxes().boxes[size_t(box)];
}

QRect movedInside(QRect r, const QRect& area) {
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}
} // namespace

void renewHelpBoxes() {
    renewObject<HelpBoxes>();
}

void registerHelpBox(HelpBox box, QPlainTextEdit* text) {
    helpBoxes().boxes[size_t(box)] = text;
}

QPoint keepHelpBoxInside(QRect box, const QRect& control, const QRect& area) {
    const QRect inside = movedInside(box, area);
    if (!inside.intersects(control)) return inside.topLeft();
    std::array<QRect, 4> sides{inside, inside, inside, inside};
    sides[0].moveLeft(control.right() + 1 + kGap);
    sides[1].moveRight(control.left() - 1 - kGap);
    sides[2].moveTop(control.bottom() + 1 + kGap);
    sides[3].moveBottom(control.top() - 1 - kGap);
    QPoint best = inside.topLeft();
    int bestDistance = -1;
    for (const QRect& side : sides) {
        const QRect placed = movedInside(side, area);
        if (placed.intersects(control)) continue;
        const int distance = (placed.topLeft() - inside.topLeft()).manhattanLength();
        if (bestDistance < 0 || distance < bestDistance) {
            best = placed.topLeft();
            bestDistance = distance;
        }
    }
    return best;
}

void ContextHelp(QWidget* ctrl, const QString& text, int dx, int dy, bool addWidth, HelpBox box) {
    ctrl->setToolTip(text);
    if (helpBoxes().gathering) return;
    QPlainTextEdit* helpText = helpBox(box);
    QWidget* area = helpText->parentWidget();
    const QRect rect(ctrl->mapTo(area, QPoint(0, 0)), ctrl->size());
    const QPoint meant(rect.left() + dx + (addWidth ? rect.width() : 0), rect.top() + dy);
    helpText->move(keepHelpBoxInside(QRect(meant, helpText->size()), rect, area->rect()));
    // Every box goes to the front: a main-panel box must not vanish behind a
    // child panel, the connection box not behind the connection panel's controls.
    helpText->raise();
    helpText->setVisible(helpText->isHidden());
    // The text is set also when the box was just hidden.
    setValue(helpText, text);
}

void hideHelpBoxes(HelpBox box) {
    if (helpBoxes().gathering) return;
    if (box == HelpBox::Connection) {
        helpBox(box)->setVisible(false);
        return;
    }
    for (HelpBox main : {HelpBox::Main, HelpBox::Graph})
        helpBox(main)->setVisible(false);
}

void gatherHelpTooltips(QWidget* root) {
    helpBoxes().gathering = true;
    for (QWidget* w : root->findChildren<QWidget*>())
        CallCtrlCallback(w, EVENT_RIGHT_CLICK);
    helpBoxes().gathering = false;
}
