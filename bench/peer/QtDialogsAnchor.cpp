// The anchor of the program's start-up: a bare Qt Widgets program that
// makes 29 dialogs (the program's window count) of 20 push buttons and 20
// labels each, texts "Button k" and "Label k", placed by coordinates with
// no layouts, shows the first and quits from the event loop. It uses Qt
// only, none of the project's libraries.
//
// It runs on the offscreen platform, as cfgtool does; with --stay it shows
// the first dialog on the screen's platform and stays in the event loop
// until it is ended from outside (the time until a window shows).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int Dialogs = 29;
constexpr int PerKind = 20;

// Button k and label k side by side, ten rows of two pairs.
std::unique_ptr<QDialog> MakeDialog()
{
    auto Dialog = std::make_unique<QDialog>();
    Dialog->resize(700, 400);
    for (int K = 1; K <= PerKind; ++K) {
        const int Left = 8 + ((K - 1) / 10) * 340, Top = 8 + ((K - 1) % 10) * 36;
        (new QPushButton(QStringLiteral("Button %1").arg(K), Dialog.get()))->setGeometry(Left, Top, 160, 28);
        (new QLabel(QStringLiteral("Label %1").arg(K), Dialog.get()))->setGeometry(Left + 168, Top, 160, 28);
    }
    return Dialog;
}

} // namespace

int main(int argc, char** argv)
{
    const bool Stay = argc == 2 && std::strcmp(argv[1], "--stay") == 0;
    if (argc > 1 && !Stay) {
        std::fprintf(stderr, "usage: qt_dialogs_anchor [--stay]\n");
        return 2;
    }
    if (!Stay)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    QApplication App(QtArgc, argv);
    std::vector<std::unique_ptr<QDialog>> All;
    for (int D = 0; D < Dialogs; ++D)
        All.push_back(MakeDialog());
    All.front()->show();
    if (!Stay)
        QTimer::singleShot(0, &App, &QCoreApplication::quit);
    return App.exec();
}
