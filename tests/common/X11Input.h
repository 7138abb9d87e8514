#pragma once
// Input through the window system as a user gives it, for the X11Input
// cases that CTest runs under Xvfb on the xcb platform: xdotool moves the
// pointer, clicks and presses keys, and the X server hands the events to
// whichever window holds the pointer or the keyboard (an open pop-up list
// grabs both). Each call returns once Qt has taken the release.
#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

class TX11Input : public QObject {
public:
    TX11Input() { qApp->installEventFilter(this); }
    ~TX11Input() override { qApp->removeEventFilter(this); }

    // Why the input cannot be given here; empty when it can.
    static QString Unavailable()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return QStringLiteral("needs the xcb platform (ctest runs the X11Input cases under Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("xdotool (Debian package xdotool) is not installed");
        return QString();
    }

    // Window active and holding the keyboard, as after a click on it.
    static bool Activate(QWidget* Window)
    {
        Window->activateWindow();
        return QTest::qWaitFor([Window] { return QGuiApplication::focusWindow() == Window->windowHandle(); }, 5000);
    }

    // A left click at P of W (W's coordinates).
    bool Click(QWidget* W, QPoint P)
    {
        const QPoint G = W->mapToGlobal(P);
        return Run({"mousemove", QString::number(G.x()), QString::number(G.y()), "click", "1"},
                   FMouseReleases);
    }
    // A key by xdotool's name: "Down", "alt+Down", "Tab".
    bool Key(const QString& Name) { return Run({"key", Name}, FKeyReleases); }

protected:
    bool eventFilter(QObject*, QEvent* E) override
    {
        if (E->type() == QEvent::MouseButtonRelease)
            ++FMouseReleases;
        else if (E->type() == QEvent::KeyRelease)
            ++FKeyReleases;
        return false;
    }

private:
    // xdotool run to its end; then Qt's events until the release arrived
    // and was handled.
    bool Run(const QStringList& Args, const int& Releases)
    {
        const int Before = Releases;
        QProcess P;
        P.start(QStringLiteral("xdotool"), Args);
        if (!P.waitForFinished(10000) || P.exitCode() != 0)
            return false;
        const bool Arrived = QTest::qWaitFor([&] { return Releases > Before; }, 10000);
        QApplication::processEvents();
        return Arrived;
    }

    int FMouseReleases = 0;
    int FKeyReleases = 0;
};
