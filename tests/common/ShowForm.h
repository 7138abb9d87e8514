#pragma once
// Shows a form offscreen as the active window and gives a control of it the
// keyboard focus, for tests that drive it with keys; or shows it modally
// with steps to run in its loop.
#include "rtl/Forms.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

inline void ShowWithFocus(TForm* Form, TWinControl* Focus)
{
    Form->Show();
    QApplication::setActiveWindow(Form->Handle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Handle()));
    Focus->SetFocus();
    QApplication::processEvents();
}

// Shows Form modally and runs Steps in its loop one after the other, each
// once the loop runs again after the one before (after a close the window
// refused, say); a window still open after the last step is closed by code.
inline TModalResult RunModal(TCustomForm* Form, std::vector<std::function<void()>> Steps)
{
    QTimer Timer;
    Timer.setInterval(0);
    std::size_t Next = 0;
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        if (!Form->Modal() || Form->ModalResult() != mrNone)
            return;
        if (Next < Steps.size())
            Steps[Next++]();
        else
            Form->SetModalResult(mrCancel);
    });
    Timer.start();
    return Form->ShowModal();
}
