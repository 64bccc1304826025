#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace platform {

// One call of a desktop portal method that answers later through a Request
// object, made from the main thread without blocking it. The Response signal
// is subscribed before the call, on the request path this program's bus name
// and its own token make, from the portal's bus name only: an answer on any
// other path, or from another sender, is not taken. Main thread only.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    struct Answer {
        enum class Kind {
            answered,   // code and results are the portal's
            callFailed, // the method call itself failed (error says why)
            unexpected, // the portal made its request on a path other than ours
            noAnswer,   // no Response within the time given; the request was closed
        };
        Kind kind = Kind::noAnswer;
        uint code = 0; // 0 done, 1 cancelled by the user, 2 ended otherwise
        QVariantMap results;
        QString error;
        bool done() const { return kind == Kind::answered && code == 0; }
        // What happened, for the log.
        QString describe() const;
    };

    // Calls `method` of `interface` on the portal of `bus` with `args` and
    // then `options` (which gains the handle_token) and waits up to `timeout`
    // for its Response.
    static QCoro::Task<Answer> call(QDBusConnection bus, QString interface, QString method, QList<QVariant> args,
                                    QVariantMap options, std::chrono::milliseconds timeout);

    // A token no other request or session of this program uses.
    static QString nextToken();
    // The path of the portal's Request object for `token`, and that of the
    // Session made with `token` as its session_handle_token: our unique bus
    // name without its colon, dots as underscores, then the token.
    static QString requestPath(const QString& uniqueName, const QString& token);
    static QString sessionPath(const QString& uniqueName, const QString& token);

    static const QString service;
    static const QString object;

    // Subscribes to the Response for `token` on `bus` (made by call()).
    PortalRequest(QDBusConnection bus, QString token);
    ~PortalRequest() override;

signals:
    void answered();

private slots:
    void take(const QDBusMessage& response);

private:
    QDBusConnection bus_;
    const QString token_;
    const QString path_;
    std::optional<Answer> answer_;
};

} // namespace platform
