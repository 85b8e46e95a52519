#pragma once

#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

// The window with a plain root screen, shown offscreen, as the application has it.
struct ShownWindow {
    std::unique_ptr<Window> window = std::make_unique<Window>();
    ViewController *root = new ViewController(window.get());

    ShownWindow()
    {
        window->setRootWidget(root->view());
        window->show();
    }
};

// Writes a picture of the widget when LUMENO_SHOTS names a folder (to look at by eye).
inline void saveShot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("LUMENO_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
}

// What zbarimg reads from the image, or nullopt when it finds no code.
inline std::optional<QByteArray> decodeQr(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    if (!image.save(path))
        return std::nullopt;
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", path});
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return std::nullopt;
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

// A mouse drag from one point to another (the widget's coordinates at the start), through the
// window as the user's finger would make it: Qt routes the press to the widget under it.
inline void drag(QWidget *widget, QPoint from, QPoint to, const std::function<void()> &beforeRelease = {})
{
    const int steps = 8;
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint start = widget->mapTo(top, from);
    const QPoint end = widget->mapTo(top, to);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, start + (end - start) * i / steps);
    if (beforeRelease)
        beforeRelease();
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
}

inline void tap(QWidget *widget, QPoint at = {})
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}
