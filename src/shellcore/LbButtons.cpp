/*
 * Turns a QTimer owned by the object into fade ticks: Resume starts it, Suspend and Terminate stop
 * it, and each timeout runs DoEvent, which hands this object to the notify event.
 */
#include "shellcore/LbButtons.h"

#include <QTimer>

TLbButtonThread::TLbButtonThread(TNotifyEvent ANotify)
    : FNotify(std::move(ANotify)), FTimer(std::make_unique<QTimer>())
{
    FTimer->setInterval(Tick_Interval_Ms);
    QObject::connect(FTimer.get(), &QTimer::timeout, [this] { DoEvent(); });
}

TLbButtonThread::~TLbButtonThread()
{
    FTimer->stop();
}

void TLbButtonThread::Resume()
{
    // Once terminated the timer never restarts, and a running ticker ignores Resume.
    if (FTerminated || !FSuspended)
        return;
    FSuspended = false;
    FTimer->start();
}

void TLbButtonThread::Suspend()
{
    FSuspended = true;
    FTimer->stop();
}

void TLbButtonThread::Terminate()
{
    FTerminated = true;
    FTimer->stop();
}

void TLbButtonThread::DoEvent()
{
    if (FNotify)
        FNotify(this);
}
