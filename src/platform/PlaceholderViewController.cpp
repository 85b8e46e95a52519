#include "platform/PlaceholderViewController.h"

#include "platform/Device.h"
#include "platform/Font.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderViewController::PlaceholderViewController(const QString &className, QObject *parent)
    : ViewController(parent), m_className(className)
{
    setTitle(className);
}

void PlaceholderViewController::loadView()
{
    auto *page = new QWidget;
    page->resize(Device::instance().screenBounds());
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(245, 245, 245));
    palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
    page->setPalette(palette);

    auto *label = new QLabel(page);
    label->setObjectName(u"placeholderLabel"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(Font::system(15));
    label->setText(m_className + u"\n\nnot built yet"_s);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(label);
    setView(page);
}
