// The peer of the program's start-up: a plain Qt program that creates 29
// dialogs (the program's window count), each with its font and colour,
// then frees them and ends, as `cfgtool start` does with the program's
// windows. A dialog makes its 40 controls, placed by coordinates, at their
// first need, when it first shows, as the program makes its windows'
// widgets; with --eager (the bare program) each dialog makes them at once,
// as a program does that holds its controls from the start. It uses Qt
// only, none of the project's libraries.
//
// Without --show it runs on the offscreen platform, as cfgtool does; with
// --show it shows the first dialog on the screen's platform and runs until
// it is ended from outside (the time until the main window shows).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Dialogs = 29;
constexpr int ControlsPerDialog = 40;

// One control of each kind in turn, at the next free place of a grid of
// 8 rows: 10 labels, 8 edits, 6 buttons, 5 combo boxes, 4 check boxes,
// 2 radio buttons, a group box, a tab widget, a table, a list and a spin
// box.
enum class Kind { Label, Edit, Button, Combo, Check, Radio, Group, Tabs, Table, List, Spin };

std::vector<Kind> ControlKinds()
{
    const std::pair<Kind, int> Counts[] = {{Kind::Label, 10}, {Kind::Edit, 8},  {Kind::Button, 6}, {Kind::Combo, 5},
                                           {Kind::Check, 4},  {Kind::Radio, 2}, {Kind::Group, 1},  {Kind::Tabs, 1},
                                           {Kind::Table, 1},  {Kind::List, 1},  {Kind::Spin, 1}};
    std::vector<Kind> Kinds;
    for (const auto& [K, N] : Counts)
        Kinds.insert(Kinds.end(), std::size_t(N), K);
    return Kinds;
}

QWidget* MakeControl(Kind K, int Index, QWidget* Parent)
{
    const QString Text = QStringLiteral("Control %1").arg(Index);
    switch (K) {
    case Kind::Label:
        return new QLabel(Text, Parent);
    case Kind::Edit:
        return new QLineEdit(Text, Parent);
    case Kind::Button:
        return new QPushButton(Text, Parent);
    case Kind::Combo: {
        auto* Combo = new QComboBox(Parent);
        Combo->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
        return Combo;
    }
    case Kind::Check:
        return new QCheckBox(Text, Parent);
    case Kind::Radio:
        return new QRadioButton(Text, Parent);
    case Kind::Group:
        return new QGroupBox(Text, Parent);
    case Kind::Tabs: {
        auto* Tabs = new QTabWidget(Parent);
        Tabs->addTab(new QWidget, QStringLiteral("First"));
        Tabs->addTab(new QWidget, QStringLiteral("Second"));
        return Tabs;
    }
    case Kind::Table:
        return new QTableWidget(20, 8, Parent);
    case Kind::List: {
        auto* List = new QListWidget(Parent);
        List->addItems({QStringLiteral("First"), QStringLiteral("Second")});
        return List;
    }
    case Kind::Spin:
        return new QSpinBox(Parent);
    }
    return nullptr;
}

// A dialog whose controls are made when it first shows, or at once when
// Eager.
class TPeerDialog : public QDialog {
public:
    TPeerDialog(int Number, const std::vector<Kind>& Kinds, bool Eager) : FKinds(Kinds)
    {
        setWindowTitle(QStringLiteral("Dialog %1").arg(Number));
        QFont Font(QStringLiteral("Verdana"));
        Font.setPixelSize(11);
        setFont(Font);
        QPalette Palette = palette();
        Palette.setColor(QPalette::Window, QColor(248, 247, 237));
        setPalette(Palette);
        resize(700, 400);
        if (Eager)
            MakeControls();
    }

    void setVisible(bool Visible) override
    {
        if (Visible && !FControlsMade)
            MakeControls();
        QDialog::setVisible(Visible);
    }

private:
    void MakeControls()
    {
        FControlsMade = true;
        for (int I = 0; I < ControlsPerDialog; ++I) {
            QWidget* Control = MakeControl(FKinds[std::size_t(I)], I, this);
            Control->setGeometry(8 + (I / 8) * 136, 8 + (I % 8) * 48, 128, 40);
        }
    }

    const std::vector<Kind>& FKinds;
    bool FControlsMade = false;
};

} // namespace

int main(int argc, char** argv)
{
    bool Show = false, Eager = false;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--show") == 0) {
            Show = true;
        } else if (std::strcmp(argv[I], "--eager") == 0) {
            Eager = true;
        } else {
            std::fprintf(stderr, "usage: qt_start_peer [--show] [--eager]\n");
            return 2;
        }
    }
    if (!Show)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    QApplication App(QtArgc, argv);
    const std::vector<Kind> Kinds = ControlKinds();
    std::vector<std::unique_ptr<TPeerDialog>> All;
    for (int D = 0; D < Dialogs; ++D)
        All.push_back(std::make_unique<TPeerDialog>(D + 1, Kinds, Eager));
    if (Show) {
        All.front()->show();
        return App.exec();
    }
    All.clear();
    return 0;
}
