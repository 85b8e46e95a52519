#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One downloaded banner image on its way to the carousel: the cache file name that
// identifies its address, and the bytes.
class PicData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
    Q_PROPERTY(QByteArray data READ data WRITE setData)
public:
    explicit PicData(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    QString filename() const { return m_filename; }
    void setFilename(const QString &filename) { m_filename = filename; }
    QByteArray data() const { return m_data; }
    void setData(const QByteArray &data) { m_data = data; }

private:
    QString m_filename;
    QByteArray m_data;
};
