#include <QCoreApplication>

// Linked into every test: the web engine, loaded with the first page, needs a context shared
// with the application's, asked for before the test's QApplication exists, as the launcher does.
static void shareOpenGlContexts() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }
Q_CONSTRUCTOR_FUNCTION(shareOpenGlContexts)
