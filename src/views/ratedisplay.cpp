// SPDX-License-Identifier: GPL-3.0-or-later
#include "ratedisplay.h"

#include "linkindicator.h"

#include "platform/events.h"
#include "ui/forms.h"
#include "views/displays.h"
#include "views/sensor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kDisplayWidth = 150;
constexpr int kRefreshMs = 500; // twice a second is as fast as a reader follows
// A recording's samples may come seconds apart: the display then looks back
// over this many of their spacings, so that it sees two of them.
constexpr double kSpacingsSeen = 2.5;

QLabel* display() {
    return panelsLoaded() ? forms().mainPanel->findChild<QLabel*>(QLatin1String(kRateDisplayName))
                          : nullptr;
}

// Shows the rate of the last second; once the run or recording has ended
// the rate no longer describes anything and the display goes.
void refresh() {
    QLabel* label = display();
    if (!label) return;
    if (sensor().line.stop_flag != STOP_RUNNING) {
        resetRateDisplay();
        return;
    }
    // Below one a second, two significant digits: 0.017 rather than 0.0.
    const double rate = displays().rateMeter.rate(sensor().now());
    label->setText(rate >= 1.0 ? QStringLiteral("%1 samples/s").arg(rate, 0, 'f', 1)
                               : QStringLiteral("%1 samples/s").arg(rate, 0, 'g', 2));
    label->show();
}

QTimer* refreshTimer() {
    std::unique_ptr<QTimer>& timer = displays().rateRefresh;
    if (!timer) {
        timer = std::make_unique<QTimer>();
        timer->setInterval(kRefreshMs);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), refresh);
    }
    return timer.get();
}
} // namespace

void showRateDisplay() {
    if (!panelsLoaded() || display()) return;
    auto* label = new QLabel(forms().mainPanel);
    label->setObjectName(QLatin1String(kRateDisplayName));
    label->setAccessibleName(QStringLiteral("Measurement rate"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(kDisplayWidth);
    forms().main.LINKSTATE->addWidget(label);
    label->hide();
}

void startRateDisplay(double sampleSpacing) {
    resetRateDisplay();
    displays().rateMeter = RateMeter(std::max(RateMeter().window(), kSpacingsSeen * sampleSpacing));
    refreshTimer()->start();
    refresh();
}

void noteMeasurementSample() {
    displays().rateMeter.add(sensor().now());
    if (!refreshTimer()->isActive()) refreshTimer()->start();
}

QString rateDisplayText() {
    const QLabel* label = display();
    return label && !label->isHidden() ? label->text() : QString();
}

void resetRateDisplay() {
    displays().rateMeter = RateMeter();
    refreshTimer()->stop();
    if (QLabel* label = display()) {
        label->clear();
        label->hide();
    }
}
