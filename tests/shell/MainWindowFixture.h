#pragma once
// The program's windows in a temporary program folder, with a scripted
// dialog service answering the message boxes and file dialogs.
#include "platform/ProgramFolder.h"
#include "platform/ScopedEnv.h"
#include "rtl/DialogsTestService.h"
#include "shellcore/ShellState.h"
#include "shell/UDeviravizevFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ResetShellGlobals();
        ProgramDir = std::make_unique<ScopedEnv>(platform::ProgramDirEnv, Dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        Stop();
        ResetShellGlobals();
        Step_Routines = TStep_Routines();
    }

    // The program's start: every window created in order.
    void Start()
    {
        Owner = std::make_unique<TComponent>(nullptr);
        Create_Forms(Owner.get());
        Main = FDeviravizevFirmWare;
    }
    void Stop()
    {
        Owner.reset();
        Forget_Forms();
        Main = nullptr;
    }
    // Runs Action as soon as Form is shown modally (call it before what
    // shows the form). Whatever Action leaves open is then cancelled, so a
    // test never hangs; the answer tells whether Form was still open.
    std::shared_ptr<bool> OnModal(TCustomForm* Form, std::function<void()> Action)
    {
        auto StillOpen = std::make_shared<bool>(false);
        WhenOnTop(Form, std::move(Action), StillOpen);
        return StillOpen;
    }

    // A wait for a folder that shows its box lets events run while the form
    // is still being shown: the action waits until the form is on top.
    static void WhenOnTop(TCustomForm* Form, std::function<void()> Action, std::shared_ptr<bool> StillOpen)
    {
        QTimer::singleShot(0, [Form, Action, StillOpen] {
            if (!Form->Modal())
                return;
            if (QWidget* Top = QApplication::activeModalWidget(); Top && Top != Form->Handle()) {
                QTimer::singleShot(5, [Form, Action, StillOpen] { WhenOnTop(Form, Action, StillOpen); });
                return;
            }
            Action();
            *StillOpen = Form->Modal() && Form->ModalResult() == mrNone;
            if (*StillOpen)
                Form->SetModalResult(mrCancel);
        });
    }

    String Projects(const String& Name = String()) const
    {
        return Dir.path() + QStringLiteral("/PROJECTS") + (Name.isEmpty() ? String() : QLatin1Char('/') + Name);
    }
    String SettingsText() const
    {
        QFile F(Dir.path() + QStringLiteral("/Pantovisor.xml"));
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : String();
    }
    void WriteFile(const String& Name, const QByteArray& Data) const
    {
        QFile F(Name);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << Name.toStdString();
        F.write(Data);
    }

    // The settings choose "Vecchia.lng", a language file made for texts
    // that kept 62 and 208 to 223 blank (Windows-1252 pilcrows quote a
    // blank), and name the last configuration Last.
    void ChooseOldLanguageFile(const String& Last = String()) const
    {
        ASSERT_TRUE(QDir().mkpath(Dir.path() + QStringLiteral("/LANGUAGE")));
        QByteArray Texts = "STR0 = Inizio\r\nSTR62 = \xB6 \xB6\r\n";
        for (int Index = 208; Index <= 223; ++Index)
            Texts += "STR" + QByteArray::number(Index) + " = \xB6 \xB6\r\n";
        WriteFile(Dir.path() + QStringLiteral("/LANGUAGE/Vecchia.lng"), Texts);
        WriteFile(Dir.path() + QStringLiteral("/Pantovisor.xml"),
                  "<Conf_Settings><lastlang><language>Vecchia</language></lastlang><lastproj><projectname>" +
                      Last.toUtf8() + "</projectname></lastproj></Conf_Settings>");
    }

    QTemporaryDir Dir;
    std::unique_ptr<ScopedEnv> ProgramDir;
    std::unique_ptr<TComponent> Owner;
    TScriptedDialogs Dialogs;
    TFDeviravizevFirmWare* Main = nullptr;
};
