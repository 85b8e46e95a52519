#pragma once

#include "platform/ViewController.h"

// An empty screen to start a tab's content from; nothing beyond the plain screen.
class KorTabContentViewController : public ViewController
{
    Q_OBJECT
public:
    explicit KorTabContentViewController(QObject *parent = nullptr)
        : ViewController(parent)
    {
    }
};
