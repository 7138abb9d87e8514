/*
 * Implements the framework's message boxes and file dialogs on top of a replaceable dialog
 * service, whose default shows Qt's dialogs, and the wait box. MessageDlg and ShowMessage fill a
 * TMessageBoxRequest, and TOpenDialog and TSaveDialog fill a TFileDialogRequest; each hands its
 * request to the service held by CurrentService. The Qt service turns the framework's buttons,
 * icons, filter strings and options into Qt's, then turns the clicked button or the chosen files
 * back into the framework's terms. SetDialogService swaps the one static service and returns the
 * one it replaced. TWaitBox drives a QProgressDialog itself, and only on the GUI thread of a
 * QApplication.
 */
#include "rtl/Dialogs.h"

#include "rtl/Forms.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {

// Used only for standard buttons: MessageBox gives mbAll a text button of its own and never
// reaches its case here; any value outside the enum falls through to Ok.
QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn B)
{
    switch (B) {
    case mbYes: return QMessageBox::Yes;
    case mbNo: return QMessageBox::No;
    case mbOK: return QMessageBox::Ok;
    case mbCancel: return QMessageBox::Cancel;
    case mbAbort: return QMessageBox::Abort;
    case mbRetry: return QMessageBox::Retry;
    case mbIgnore: return QMessageBox::Ignore;
    case mbAll: return QMessageBox::YesToAll;
    case mbNoToAll: return QMessageBox::NoToAll;
    case mbYesToAll: return QMessageBox::YesToAll;
    case mbHelp: return QMessageBox::Help;
    case mbClose: return QMessageBox::Close;
    }
    return QMessageBox::Ok;
}

// The order in which MessageBox adds buttons and in which MessageDlg looks for a fallback default
// button.
const TMsgDlgBtn AllButtons[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
                                 mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

// The window a dialog belongs to and is centred over: the modal window on
// top, else the active one. Without a window manager the active window
// need not be the one in front.
QWidget* DialogParent()
{
    if (QWidget* Modal = QApplication::activeModalWidget())
        return Modal;
    return QApplication::activeWindow();
}

// Shows Qt's message box and file dialogs.
class TQtDialogService : public TDialogService {
public:
    TModalResult MessageBox(const TMessageBoxRequest& R) override
    {
        // Parented to the modal or active window, so the box centres over it and is destroyed when
        // this call returns.
        QMessageBox Box(DialogParent());
        Box.setWindowTitle(R.Caption);
        Box.setText(R.Text);
        switch (R.DlgType) {
        case mtWarning: Box.setIcon(QMessageBox::Warning); break;
        case mtError: Box.setIcon(QMessageBox::Critical); break;
        case mtInformation: Box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: Box.setIcon(QMessageBox::Question); break;
        case mtCustom: Box.setIcon(QMessageBox::NoIcon); break;
        }
        // Pairs each added Qt button with its framework button, so the clicked one can be
        // translated back; the custom All button has no standard code to compare against.
        std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> Map;
        for (TMsgDlgBtn B : AllButtons)
            if (R.Buttons.Contains(B)) {
                QAbstractButton* Button;
                // mbAll has no Qt standard button of its own, so it gets a text button; the
                // ampersand makes Alt+A press it.
                if (B == mbAll)
                    Button = Box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
                else
                    Button = Box.addButton(StandardButtonOf(B));
                Map.emplace_back(Button, B);
                // If DefaultButton is not among Buttons, this code sets no default.
                if (B == R.DefaultButton)
                    Box.setDefaultButton(qobject_cast<QPushButton*>(Button));
            }
        Box.exec();
        // When the clicked button matches none of the added ones (for example, none was clicked),
        // the result falls to mrCancel.
        for (const auto& [Button, B] : Map)
            if (Box.clickedButton() == Button)
                return ModalResultOfButton(B);
        return mrCancel;
    }

    bool FileDialog(TFileDialogRequest& R) override
    {
        QFileDialog Dialog(DialogParent(), R.Title, R.InitialDir);
        QStringList Filters;
        // For example, "Text (*.txt)|*.txt;*.log|All|*" gives "Text (*.txt)", kept as it stands
        // because it ends in ')' and holds '*', and "All (*)", built from the patterns with ';'
        // turned into spaces.
        for (const auto& [Text, Patterns] : ParseDialogFilter(R.Filter)) {
            QString P = Patterns;
            P.replace(QLatin1Char(';'), QLatin1Char(' '));
            // Qt reads the patterns from the last parentheses of the text.
            Filters << (Text.endsWith(QLatin1Char(')')) && Text.contains(QLatin1Char('*'))
                            ? Text
                            : Text + QStringLiteral(" (") + P + QLatin1Char(')'));
        }
        if (!Filters.isEmpty()) {
            Dialog.setNameFilters(Filters);
            // FilterIndex is 1-based and is clamped into range: 0 picks the first filter, and 5
            // with two filters picks the second.
            const int Index = std::clamp(int(R.FilterIndex) - 1, 0, int(Filters.size()) - 1);
            Dialog.selectNameFilter(Filters.at(Index));
        }
        if (R.Kind == fdSave) {
            Dialog.setAcceptMode(QFileDialog::AcceptSave);
            Dialog.setFileMode(QFileDialog::AnyFile);
            // Qt asks before overwriting by default, so the question is turned off unless
            // ofOverwritePrompt is set.
            if (!R.Options.Contains(ofOverwritePrompt))
                Dialog.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            Dialog.setAcceptMode(QFileDialog::AcceptOpen);
            // Multi-selection takes precedence over ofFileMustExist; with neither, any name may be
            // typed, even when opening.
            Dialog.setFileMode(R.Options.Contains(ofAllowMultiSelect) ? QFileDialog::ExistingFiles
                               : R.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
        }
        if (!R.FileName.isEmpty())
            Dialog.selectFile(R.FileName);
        // On cancel or an empty selection, R is left as it was sent.
        if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
            return false;
        R.Files = Dialog.selectedFiles();
        R.FileName = R.Files.first();
        // The index is written back only when the selected filter is one of ours; indexOf gives -1
        // otherwise and FilterIndex keeps the value sent.
        const int Chosen = int(Filters.indexOf(Dialog.selectedNameFilter()));
        if (Chosen >= 0)
            R.FilterIndex = Chosen + 1;
        return true;
    }
};

std::unique_ptr<TDialogService>& CurrentService()
{
    // Created on first use; the holder is returned by reference so that SetDialogService can
    // replace its content.
    static std::unique_ptr<TDialogService> Service = std::make_unique<TQtDialogService>();
    return Service;
}

String CaptionOfType(TMsgDlgType T)
{
    switch (T) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    // mtCustom and any value outside the enum take the application's title.
    return Application->Title();
}

} // namespace

TModalResult ModalResultOfButton(TMsgDlgBtn Button)
{
    switch (Button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
    }
    return mrNone;
}

TDialogService& DialogService()
{
    // The reference is to the service in place now; after SetDialogService it points at the
    // returned object, which lives only as long as the caller keeps it.
    return *CurrentService();
}

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> Service)
{
    std::unique_ptr<TDialogService> Old = std::move(CurrentService());
    // A null argument installs a fresh Qt service, so the holder is never empty when DialogService
    // dereferences it.
    CurrentService() = Service ? std::move(Service) : std::make_unique<TQtDialogService>();
    return Old;
}

std::vector<std::pair<String, String>> ParseDialogFilter(const String& Filter)
{
    std::vector<std::pair<String, String>> Result;
    const QStringList Parts = Filter.split(QLatin1Char('|'));
    // Reads the parts two at a time, so a trailing odd part is dropped: "A|*.a|B" gives one pair,
    // and an empty Filter gives none.
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2)
        Result.emplace_back(Parts[I], Parts[I + 1]);
    return Result;
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt HelpCtx)
{
    // Enter presses the first of OK, Yes, then the first button shown.
    TMsgDlgBtn Default = mbOK;
    // For mbAbortRetryIgnore the fallback picks mbAbort; with an empty set, Default stays mbOK, a
    // button the box does not show.
    if (Buttons.Contains(mbOK))
        Default = mbOK;
    else if (Buttons.Contains(mbYes))
        Default = mbYes;
    else
        for (TMsgDlgBtn B : AllButtons)
            if (Buttons.Contains(B)) {
                Default = B;
                break;
            }
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, Default);
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, LongInt, TMsgDlgBtn DefaultButton)
{
    TMessageBoxRequest R;
    R.DlgType = DlgType;
    R.Caption = CaptionOfType(DlgType);
    R.Text = Msg;
    R.Buttons = Buttons;
    R.DefaultButton = DefaultButton;
    // The modal result comes back converted to Integer.
    return DialogService().MessageBox(R);
}

void ShowMessage(const String& Msg)
{
    TMessageBoxRequest R;
    R.DlgType = mtCustom;
    R.Caption = Application->Title();
    R.Text = Msg;
    R.Buttons = TMsgDlgButtons{mbOK};
    // OK is the only button, so the result is not needed.
    DialogService().MessageBox(R);
}

// ---------------------------------------------------------------- file dialogs

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute()
{
    return DoExecute(fdOpen);
}

bool TSaveDialog::Execute()
{
    return DoExecute(fdSave);
}

// Shared by both dialogs; a save differs from an open only in Kind.
bool TOpenDialog::DoExecute(TFileDialogKind Kind)
{
    TFileDialogRequest R;
    R.Kind = Kind;
    R.Title = FTitle;
    R.Filter = FFilter;
    R.FilterIndex = FFilterIndex;
    R.InitialDir = FInitialDir;
    R.FileName = FFileName;
    R.DefaultExt = FDefaultExt;
    R.Options = FOptions;
    // OnShow fires before the dialog and OnClose after it, whether or not a file was chosen.
    if (OnShow)
        OnShow(this);
    const bool Chosen = DialogService().FileDialog(R);
    if (OnClose)
        OnClose(this);
    // A cancelled dialog leaves FileName, Files and FilterIndex unchanged.
    if (!Chosen)
        return false;
    // A default extension given as "*.ext" or ".ext" means "ext".
    String Ext = FDefaultExt;
    // "*.txt" and ".txt" both become "txt".
    while (Ext.startsWith(QLatin1Char('*')) || Ext.startsWith(QLatin1Char('.')))
        Ext.remove(0, 1);
    // Falls back to FileName when a service returned no Files, so the list always has at least one
    // entry for first().
    QStringList Files = R.Files.isEmpty() ? QStringList{R.FileName} : R.Files;
    if (!Ext.isEmpty())
        for (QString& F : Files)
            if (QFileInfo(F).suffix().isEmpty() && !F.endsWith(QLatin1Char('.')))
                F += QLatin1Char('.') + Ext;
    FFiles = Files;
    FFileName = Files.first();
    FFilterIndex = R.FilterIndex;
    return true;
}

TWaitBox::TWaitBox(const String& Caption, const String& Text, const String& Cancel_Caption, Integer Bound_Ms)
{
    // With no QApplication, or off its thread, FBox stays null and Step only answers true.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // The 0..1 range is a start only; it is replaced once the bound is known.
    FBox = std::make_unique<QProgressDialog>(Text, Cancel_Caption, 0, 1, DialogParent());
    FBox->setWindowTitle(Caption);
    // The bar shows how much of the wait has passed, not a share of work
    // done: no percentage.
    auto* Bar = new QProgressBar;
    Bar->setTextVisible(false);
    // setBar hands ownership of the bar to the dialog.
    FBox->setBar(Bar);
    // A bound of 0 or less still gives a range of 0..1, so the range is never empty.
    FBox->setRange(0, std::max(Bound_Ms, 1));
    FBox->setWindowModality(Qt::ApplicationModal);
    // Shown by its maker once the wait has lasted; kept up to the end.
    FBox->setMinimumDuration(0);
    // Without these, reaching the maximum would reset and hide the box; it stays up until the
    // TWaitBox is destroyed.
    FBox->setAutoClose(false);
    FBox->setAutoReset(false);
    FBox->setValue(0);
    FBox->show();
}

// Defined here, where QProgressDialog is a complete type, because the unique_ptr must be able to
// delete it.
TWaitBox::~TWaitBox() = default;

bool TWaitBox::Step(Integer Waited_Ms)
{
    if (!FBox)
        return true;
    // With a bound of 500, a wait of 800 ms shows 500 (a full bar), and a negative value shows 0.
    FBox->setValue(std::clamp(Waited_Ms, 0, FBox->maximum()));
    // Runs pending events, so painting happens and a click on Cancel, Escape or the X is seen
    // before wasCanceled is read.
    QCoreApplication::processEvents();
    return !FBox->wasCanceled();
}
