// A small HTTPS server on 127.0.0.1 for the online tests: a certificate made
// for the run, answers scripted by request target, and a record of what was
// asked. Nothing leaves the machine.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

namespace tevro::test {

struct FakeAnswer {
    FakeAnswer() = default;
    FakeAnswer(int httpStatus, QByteArray content, QByteArray type = "application/json")
        : status(httpStatus), body(std::move(content)), contentType(std::move(type)) {}

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QByteArray extraHeaders;  // whole header lines, each ending in "\r\n"
    bool announceLength = true;  // false: the body runs until the connection closes
    bool neverAnswer = false;
    bool held = false;     // answered only once the test calls release()
    int chunkBytes = 0;    // > 0: the body goes out in pieces of this size...
    int chunkDelayMs = 0;  // ...this far apart
};

class LoopbackHttpsServer : public QTcpServer {
  public:
    LoopbackHttpsServer();
    ~LoopbackHttpsServer() override;

    // "https://127.0.0.1:port", without a trailing "/".
    QString base() const;
    std::string baseText() const { return base().toStdString(); }
    // The certificate the client must trust.
    const QSslCertificate& certificate() const { return _certificate; }

    // Answers a target (path and query) exactly; a path without query also
    // answers any query. Everything else is a 404.
    void answer(const QString& target, FakeAnswer answer);
    QStringList requests() const { return _requests; }
    // Connections the client closed before the server had sent its whole answer
    // (an aborted transfer): what a test waits for to know a transfer is over.
    int droppedByClient() const { return _droppedByClient; }

    // Sends the held answers of the requests for `target` that came in so far.
    void release(const QString& target);

    // Stops listening and drops every connection.
    void stop();

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    void serve(QSslSocket* socket, const QString& target);
    void send(QSslSocket* socket, const FakeAnswer& answer);
    void sendPieces(QPointer<QSslSocket> socket, QByteArray rest, int chunkBytes, int delayMs);

    QSslCertificate _certificate;
    QSslKey _key;
    QMap<QString, FakeAnswer> _answers;
    QStringList _requests;
    QList<QPointer<QSslSocket>> _sockets;
    struct Held {
        QPointer<QSslSocket> socket;
        QString target;
        FakeAnswer answer;
    };
    QList<Held> _held;
    int _droppedByClient = 0;
};

}  // namespace tevro::test
