#pragma once
// Windows under a benchmark must never wait for a message box: while this
// scope lives every box answers Cancel at once and the first text is kept,
// so that a run can stop with it.
#include "rtl/Dialogs.h"

#include <memory>

namespace bench {

class TNoDialogs {
public:
    TNoDialogs()
    {
        auto Service = std::make_unique<TService>();
        FService = Service.get();
        FPrevious = SetDialogService(std::move(Service));
    }
    ~TNoDialogs() { SetDialogService(std::move(FPrevious)); }
    TNoDialogs(const TNoDialogs&) = delete;
    TNoDialogs& operator=(const TNoDialogs&) = delete;

    // The first box's text, empty when none was shown.
    const String& Shown() const { return FService->Shown; }
    // Keep the next box's text.
    void Forget() const { FService->Shown.clear(); }

private:
    class TService : public TDialogService {
    public:
        String Shown;
        TModalResult MessageBox(const TMessageBoxRequest& Request) override
        {
            if (Shown.isEmpty())
                Shown = Request.Text;
            return mrCancel;
        }
        bool FileDialog(TFileDialogRequest&) override { return false; }
    };
    TService* FService;
    std::unique_ptr<TDialogService> FPrevious;
};

} // namespace bench
