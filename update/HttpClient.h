#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;

// The update window's HTTP client: one asynchronous GET at a time, after which
// exactly one of PageReceived or Error arrives on the event loop. A reply is
// handed over whatever its status (an error page or a redirect alike); only a
// failed connection or transfer is an Error, with the client's error code.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using InternetHeaders = QList<QNetworkReply::RawHeaderPair>;

    // A reply longer than this is not a version feed: the transfer is stopped
    // and reported as an Error with kOversizedReplyCode.
    static constexpr qint64 kContentLimit = 1024 * 1024;
    static constexpr int kOversizedReplyCode = QNetworkReply::ProtocolFailure;
    // A body that the server compressed or otherwise encoded although the
    // request asked for it as it is: it cannot be read, and is reported as an
    // Error with this code.
    static constexpr int kUndecodableReplyCode = QNetworkReply::ProtocolFailure;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    void Get(const QUrl &url);
    // Stops the request in flight, if any; no event follows.
    void Abort();

signals:
    void PageReceived(const QString &url, int statusCode, const HttpClient::InternetHeaders &headers, const QByteArray &content);
    void Error(int code);

private:
    void readArrived();
    void replyFinished();
    void fail(int code);
    void releaseReply();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_content;
};
