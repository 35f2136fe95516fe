#pragma once
// Stands in for the desktop's handlers of the schemes while it lives, so that a test can see what
// would have been opened.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <initializer_list>

class KTUrlCatcher : public QObject
{
    Q_OBJECT
public:
    /// Web pages, mail and files, or the schemes given.
    explicit KTUrlCatcher(std::initializer_list<const char*> schemes = {"http", "https", "mailto", "file"})
    {
        for (const char* scheme : schemes) {
            m_schemes << QString::fromLatin1(scheme);
            QDesktopServices::setUrlHandler(m_schemes.back(), this, "open");
        }
    }
    ~KTUrlCatcher() override
    {
        for (const QString& scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    KTUrlCatcher(const KTUrlCatcher&) = delete;
    KTUrlCatcher& operator=(const KTUrlCatcher&) = delete;

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};
