#pragma once

#include "net/KorNetworkHttpClient.h"

#include <QObject>
#include <QStringList>

// What a spare client hands its delegate, kept in order.
class RecordingNetworkDelegate : public QObject, public KorNetworkDelegate
{
public:
    QStringList successes;
    QStringList errors;
    void onSuccess(const QString &text) override { successes.append(text); }
    void onError(const QString &text) override { errors.append(text); }
};
