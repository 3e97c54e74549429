#include "update/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// QNetworkAccessManager turns an HTTP error status into one of these errors
// although the reply itself arrived whole: such a reply is a page, not a failure.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

// True when every coding the header names, comma-separated, is one of `readable`.
bool onlyCodings(const QByteArray &header, std::initializer_list<QByteArrayView> readable)
{
    for (const QByteArray &coding : header.split(',')) {
        const QByteArray name = coding.trimmed().toLower();
        if (!name.isEmpty() && std::find(readable.begin(), readable.end(), name) == readable.end())
            return false;
    }
    return true;
}

// Qt hands an encoded body over as it came when the request named its own
// Accept-Encoding, and it undoes only the chunked transfer coding.
bool isReadableAsSent(const QNetworkReply &reply)
{
    return onlyCodings(reply.rawHeader("Content-Encoding"), {"identity"})
           && onlyCodings(reply.rawHeader("Transfer-Encoding"), {"identity", "chunked"});
}

// Small enough that a server which sends without end cannot fill memory
// before the size limit is noticed.
constexpr qint64 kReadBufferSize = 64 * 1024;

} // namespace

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
}

HttpClient::~HttpClient() { Abort(); }

void HttpClient::Get(const QUrl &url)
{
    Abort();
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Accept-Language", "en");
    // Without it Qt asks for compressed replies and inflates them before the
    // size limit sees a byte: a small reply could grow to any size.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_content.clear();
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpClient::readArrived);
    connect(m_reply, &QNetworkReply::finished, this, &HttpClient::replyFinished);
}

// Deleting the reply stops its transfer. QNetworkReply::abort() would set an
// error of its own, which clashes with an error that Qt's network thread has
// already queued for the reply ("this method must only be called once").
void HttpClient::Abort() { releaseReply(); }

void HttpClient::releaseReply()
{
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        reply->deleteLater();
    }
}

void HttpClient::readArrived()
{
    if (!m_reply)
        return;
    if (!isReadableAsSent(*m_reply)) {
        fail(kUndecodableReplyCode);
        return;
    }
    m_content += m_reply->read(kContentLimit + 1 - m_content.size());
    if (m_content.size() > kContentLimit)
        fail(kOversizedReplyCode);
}

void HttpClient::fail(int code)
{
    Abort();
    m_content.clear();
    emit Error(code);
}

void HttpClient::replyFinished()
{
    if (!m_reply)
        return;
    readArrived();
    if (!m_reply)
        return; // the reply failed on its last bytes or its headers
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString url = m_reply->url().toString();
    const InternetHeaders headers = m_reply->rawHeaderPairs();
    releaseReply();
    const QByteArray content = std::exchange(m_content, QByteArray());
    // The handlers may close the window and so delete this client: nothing after the signal.
    if (error == QNetworkReply::NoError || (status.isValid() && isHttpStatusError(error)))
        emit PageReceived(url, status.toInt(), headers, content);
    else
        emit Error(int(error));
}
