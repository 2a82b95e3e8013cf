// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

class Tstvideoview : public QObject {
    Q_OBJECT
  private slots:
    void placeholder() {}
};

QTEST_MAIN(Tstvideoview)
#include "tst_videoview.moc"
