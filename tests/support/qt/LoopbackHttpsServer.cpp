// The loopback HTTPS server of the online tests.
#include "support/qt/LoopbackHttpsServer.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <memory>
#include <utility>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace tevro::test {
namespace {

// Set on a socket once the server has sent all it will send on it.
constexpr char SERVED_WHOLE[] = "tevroServedWhole";

QByteArray pemOf(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own memory. QByteArray copies the bytes, so the BIO can be
    // freed afterwards.
    return QByteArray(data, int(size));
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject because it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // X509_add_ext stores a copy, so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for 127.0.0.1, made fresh for each server.
std::pair<QSslCertificate, QSslKey> makeLoopbackCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from one hour ago until 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    // Clients match an IP address against this extension, so the common name alone would not do.
    addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers everything set above; a later change would
    // make it invalid.
    X509_sign(certificate, key, EVP_sha256());

    // Certificate and key pass to Qt as PEM text in memory, so nothing is written to disk.
    BIO* certificateBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certificateBio, certificate);
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::pair<QSslCertificate, QSslKey> made{QSslCertificate(pemOf(certificateBio)),
                                             QSslKey(pemOf(keyBio), QSsl::Ec)};
    BIO_free(certificateBio);
    BIO_free(keyBio);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

LoopbackHttpsServer::LoopbackHttpsServer() {
    std::tie(_certificate, _key) = makeLoopbackCertificate();
    // Port 0 lets the system pick a free one, which base() reads back. The certificate is made
    // first because each connection needs it.
    listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    stop();
}

QString LoopbackHttpsServer::base() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

// The target may be a path alone or a path with its query, and serve() looks for the longer form
// first. A second answer for the same target replaces the first.
void LoopbackHttpsServer::answer(const QString& target, FakeAnswer answer) {
    _answers.insert(target, std::move(answer));
}

void LoopbackHttpsServer::stop() {
    close();
    for (const QPointer<QSslSocket>& socket : _sockets) {
        if (socket) {
            // Set before abort(), which can emit `disconnected` at once; otherwise the drop would
            // be counted as the client's.
            socket->setProperty(SERVED_WHOLE, true);  // the server's own drop
            socket->abort();
            socket->deleteLater();
        }
    }
    _sockets.clear();
}

void LoopbackHttpsServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    _sockets.append(socket);
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        // A connection that ends before the mark is set was given up by the client, for instance
        // while its answer was held or half sent.
        if (!socket->property(SERVED_WHOLE).toBool()) {
            ++_droppedByClient;
        }
    });
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(_certificate);
    tls.setPrivateKey(_key);
    // No certificate is asked of the client.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket->setSslConfiguration(tls);
    // Shared between calls of the handler below, as a request's head may arrive in several pieces.
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, head] {
        // After a request has been served, `head` holds just the blank line that ends a head.
        // Whatever comes later, such as a request body, is read and thrown away, so each
        // connection gets one answer.
        if (head->endsWith("\r\n\r\n")) {
            socket->readAll();
            return;
        }
        head->append(socket->readAll());
        if (!head->contains("\r\n\r\n")) {
            return;
        }
        // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1". A first line of fewer than two words
        // gives an empty target.
        const QList<QByteArray> words = head->left(head->indexOf("\r\n")).split(' ');
        *head = "\r\n\r\n";
        serve(socket, words.size() >= 2 ? QString::fromLatin1(words[1]) : QString());
    });
    socket->startServerEncryption();
}

// Records the request even if no answer follows. For "/a?page=2" an answer set for that full
// target wins over one set for "/a", and with neither the client gets a 404.
void LoopbackHttpsServer::serve(QSslSocket* socket, const QString& target) {
    _requests.append(target);
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    FakeAnswer answer;
    if (_answers.contains(target)) {
        answer = _answers.value(target);
    } else if (_answers.contains(path)) {
        answer = _answers.value(path);
    } else {
        answer.status = 404;
        answer.body = "{\"error\":\"not found\"}";
    }
    // The connection stays open and silent, so the client's own timeout or cancel has to end it.
    if (answer.neverAnswer) {
        return;
    }
    if (answer.held) {
        _held.append({socket, target, std::move(answer)});
        return;
    }
    send(socket, answer);
}

void LoopbackHttpsServer::release(const QString& target) {
    // The list is taken out whole, and entries that do not match are put back in their old order.
    const QList<Held> held = std::exchange(_held, {});
    for (const Held& h : held) {
        // A bare path releases all its queries: "/a" lets go both "/a?page=1" and "/a?page=2".
        if (h.target == target || h.target.section(QLatin1Char('?'), 0, 0) == target) {
            // The client may have gone while its answer was held; the entry is then simply
            // dropped.
            if (h.socket) {
                send(h.socket, h.answer);
            }
        } else {
            _held.append(h);
        }
    }
}

// Closing the connection marks the end of the body, so Content-Length can be left out. Each line
// in `extraHeaders` must bring its own line end, because the next header or the closing blank line
// follows directly.
void LoopbackHttpsServer::send(QSslSocket* socket, const FakeAnswer& answer) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " +
                      reasonOf(answer.status) + "\r\nContent-Type: " + answer.contentType +
                      "\r\nConnection: close\r\n" + answer.extraHeaders;
    if (answer.announceLength) {
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    socket->write(head + "\r\n");
    sendPieces(socket, answer.body, answer.chunkBytes, answer.chunkDelayMs);
}

// Sends one piece and sets a timer for the rest: 10 bytes in pieces of 4 go out as 4, 4 and 2. A
// chunk size of zero or less sends everything at once.
void LoopbackHttpsServer::sendPieces(QPointer<QSslSocket> socket, QByteArray rest, int chunkBytes,
                                     int delayMs) {
    // The socket may have been deleted while the timer ran.
    if (!socket) {
        return;
    }
    if (chunkBytes <= 0 || rest.size() <= chunkBytes) {
        socket->write(rest);
        // Marked before the close, so the `disconnected` handler does not count it as the
        // client's. disconnectFromHost() still sends what is waiting to be written.
        socket->setProperty(SERVED_WHOLE, true);
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(chunkBytes));
    // With the server as context, the timer's call is dropped if the server is destroyed first.
    // The lambda owns its copy of the remaining bytes.
    QTimer::singleShot(delayMs, this, [this, socket, rest = rest.mid(chunkBytes), chunkBytes,
                                       delayMs] { sendPieces(socket, rest, chunkBytes, delayMs); });
}

}  // namespace tevro::test
