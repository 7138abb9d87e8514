// grid-editing [--rows N] [--screenshot FILE]: a string grid to try editing
// by hand (EditingGrid.h): a list combo, a spin and a date picker as cell
// editors, Ctrl+C, Ctrl+X and Ctrl+V, Ctrl+A, columns sized at their header
// borders, rows sorted by a header click. --rows fills N made-up rows;
// --screenshot opens the "Type" combo over a cell, writes the window with
// the combo's list and ends.
#include "EditingGrid.h"

#include "grid/control/ExGrid_Editors.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// The window with the combo's list drawn where it shows on the screen.
QImage WindowPicture(TForm* Form, TGridCombo* Combo)
{
    QWidget* Window = Form->Handle();
    const QRect Area = Window->frameGeometry();
    QImage Picture = Window->grab().toImage();
    QWidget* List = Combo->ComboBox()->view()->window();
    if (!List->isVisible())
        return Picture;
    const QRect Popup = List->geometry();
    QImage Whole(Area.united(Popup).size(), QImage::Format_RGB32);
    Whole.fill(Qt::white);
    QPainter P(&Whole);
    const QPoint Origin = Area.united(Popup).topLeft();
    P.drawImage(Window->mapToGlobal(QPoint(0, 0)) - Origin, Picture);
    P.drawImage(Popup.topLeft() - Origin, List->grab().toImage());
    return Whole;
}

// False for a call that is not understood: each option takes a value.
bool ReadOptions(const QStringList& Args, Integer& Rows, QString& ScreenshotFile)
{
    if (Args.size() % 2 == 0)
        return false;
    for (qsizetype I = 1; I < Args.size(); I += 2) {
        const QString& Value = Args[I + 1];
        if (Args[I] == QLatin1String("--screenshot")) {
            ScreenshotFile = Value;
            continue;
        }
        bool Number = false;
        Rows = Value.toInt(&Number);
        if (Args[I] != QLatin1String("--rows") || !Number || Rows < 1)
            return false;
    }
    return true;
}

void AddHelpLine(TForm* Form)
{
    auto* Help = new TLabel(Form);
    Help->SetParent(Form);
    Help->SetAlign(alBottom);
    Help->SetWordWrap(true);
    Help->SetHeight(34);
    Help->SetCaption(QStringLiteral("Ctrl+C, Ctrl+X, Ctrl+V: copy, cut, paste; Ctrl+A: all cells; F2 or a click on "
                                    "the current cell: its editor. A click on a header sorts, a drag of its border "
                                    "sizes the column."));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    Application->Initialize();
    InitExGridUnit();
    Integer Rows = 0;
    QString ScreenshotFile;
    if (!ReadOptions(App.arguments(), Rows, ScreenshotFile)) {
        std::fprintf(stderr, "usage: grid-editing [--rows N] [--screenshot FILE]\n");
        return 2;
    }
    TForm* Form = nullptr;
    Application->CreateForm(Form);
    Form->SetCaption(QStringLiteral("Editing cells in place"));
    Form->SetClientWidth(520);
    Form->SetClientHeight(260);
    AddHelpLine(Form);
    TExStringGrid* Grid = editing_demo::MakeEditingGrid(Form, Rows);
    Grid->SetAlign(alClient);
    Form->Show();
    QTimer::singleShot(300, [&] {
        Grid->SetFocus();
        if (ScreenshotFile.isEmpty())
            return;
        Grid->MoveToCell(editing_demo::ColType, 3);
        Grid->ShowInplaceEdit();
        Grid->Combobox()->SetDroppedDown(true);
        QTimer::singleShot(500, [&] {
            QCoreApplication::processEvents();
            SaveScreenshot(WindowPicture(Form, Grid->Combobox()), ScreenshotFile);
            Form->Close();
        });
    });
    Application->Run();
    DoneApplication();
    return 0;
}
