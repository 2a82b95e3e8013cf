// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkindicator.h"

#include "platform/controls.h"
#include "ui/forms.h"
#include "views/displays.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace {

QLabel* indicator() {
    return panelsLoaded() ? forms().mainPanel->findChild<QLabel*>(QLatin1String(kLinkIndicatorName))
                          : nullptr;
}

RefreshPace& statusRefresh() {
    std::unique_ptr<RefreshPace>& pace = displays().statusRefresh;
    if (!pace)
        pace = std::make_unique<RefreshPace>(
            [] { setValue(forms().main.STATUSLINE, displays().heldStatus); },
            1.0 / kWindowFramesPerSecond);
    return *pace;
}

bool modeStreams() {
    const Activity a = sensor().activity();
    return a == Activity::Run || a == Activity::Video || a == Activity::Recording;
}
} // namespace

QColor linkConditionColour(LinkCondition condition) {
    switch (condition) {
    case LinkCondition::Connected:
        return QColor(0x2e, 0x7d, 0x32); // green
    case LinkCondition::Refused:
        return QColor(0xb2, 0x6a, 0x00); // amber
    case LinkCondition::NotConnected:
        break;
    }
    return QColor(0xb7, 0x1c, 0x1c); // red
}

// The panel grows by one row under the status line, which keeps its place.
void showLinkIndicator() {
    if (!panelsLoaded() || indicator()) return;
    auto* label = new QLabel(forms().mainPanel);
    label->setObjectName(QLatin1String(kLinkIndicatorName));
    label->setAccessibleName(QStringLiteral("Link state"));
    label->setAutoFillBackground(true);
    label->setIndent(6);
    label->setTextFormat(Qt::PlainText); // the report holds the sensor's identity
    // Beside the status line, in the row the main panel keeps for it.
    forms().main.LINKSTATE->addWidget(label);
    label->show();
    updateLinkIndicator();
}

void updateLinkIndicator() {
    QLabel* label = indicator();
    if (!label) return;
    label->setText(sensor().report.text);
    label->setToolTip(Qt::convertFromPlainText(sensor().report.text));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, linkConditionColour(sensor().report.condition));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    forms().mainPanel->setWindowTitle(
        QStringLiteral("%1 — %2").arg(kWindowTitle, sensor().report.text));
}

void showStatusText(const QString& text, bool forLink) {
    if (!panelsLoaded()) return;
    if (forLink) setValue(forms().connection.CONNSTATUS, text);
    displays().heldStatus = text;
    RefreshPace& pace = statusRefresh();
    // A text repeated with every request ("Line Ok!") leaves the pace alone,
    // so that a different one after it shows at once.
    if (!pace.pending() && forms().main.STATUSLINE->text() == text) return;
    if (modeStreams() && !forLink)
        pace.request();
    else if (pace.pending())
        pace.flush(); // shows this text, the newest
    else
        setValue(forms().main.STATUSLINE, text);
}
