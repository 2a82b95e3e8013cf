# SPDX-License-Identifier: GPL-3.0-or-later
va_add_test(tst_recorder recorder/tst_recorder.cpp recorder/recpanelhelpers.h link/simfixture.h)
va_add_test(tst_recorderpanel recorder/tst_recorderpanel.cpp recorder/recpanelhelpers.h
            link/simfixture.h)
va_add_test(tst_statsview recorder/tst_statsview.cpp recorder/recpanelhelpers.h link/simfixture.h)
va_add_test(tst_gaugestudy recorder/tst_gaugestudy.cpp recorder/recpanelhelpers.h link/simfixture.h)
