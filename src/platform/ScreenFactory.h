#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ViewController;

// Creates screens from their class names. Every screen registers itself in its own .cpp:
//
//     LUMENO_REGISTER_SCREEN(KorHomePageViewController)
//
// The registration is a static object in the screen's library. A static library's objects
// that nothing references are dropped by the linker, so every executable links the libraries
// that hold screens with lumeno_link_screen_libraries(<target> <libraries...>) in CMake, which
// puts their object files into the executable directly.
class ScreenFactory
{
public:
    using Creator = std::function<ViewController *()>;

    // Returns true so that it can initialise a static; a second registration of a name wins.
    static bool add(const QString &className, Creator creator);
    static bool contains(const QString &className);
    static QStringList classNames();
    // Never null: an unknown name is logged and gives a placeholder screen that names it.
    static ViewController *create(const QString &className);
};

#define LUMENO_REGISTER_SCREEN(ClassName)                                                                              \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool lumenoScreenRegistered_##ClassName =                                                   \
        ScreenFactory::add(QStringLiteral(#ClassName), []() -> ViewController * { return new ClassName; });            \
    }
