#include "updater/qt/qt_fetcher.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace pinfetch {

namespace {

constexpr int kMostRedirects = 10;

std::string secondsText(std::chrono::milliseconds limit) {
  const double seconds = std::chrono::duration<double>(limit).count();
  const std::string text = QString::number(seconds, 'g', 6).toStdString();
  return text + (seconds == 1 ? " second" : " seconds");
}

// Qt's own error texts may quote the URL; its user information and password are taken out.
std::string withoutCredentials(QString text, const QUrl& url) {
  for (const QString& secret : {url.userInfo(QUrl::FullyEncoded), url.userInfo(QUrl::PrettyDecoded),
                                url.password(QUrl::FullyEncoded), url.password(QUrl::FullyDecoded)}) {
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
  }
  return text.toStdString();
}

std::string failureOf(QNetworkReply& reply, const QUrl& url) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  switch (reply.error()) {
    case QNetworkReply::NoError: break;
    case QNetworkReply::InsecureRedirectError:
      return "the server sent the download on to a less safe address (https to http), which is refused";
    case QNetworkReply::TooManyRedirectsError: return "the server redirected it too many times";
    default:
      if (status >= 400) break;
      return withoutCredentials(reply.errorString(), url);
  }
  if (status != 0 && (status < 200 || status > 299)) {
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return "the server answered " + std::to_string(status) + (reason.isEmpty() ? "" : " " + reason.toStdString());
  }
  return {};
}

}  // namespace

bool QtFetcher::trustAuthorities(const std::string& pemFile) {
  const QList<QSslCertificate> authorities = QSslCertificate::fromPath(QString::fromStdString(pemFile));
  if (authorities.isEmpty()) return false;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificates(authorities);
  QSslConfiguration::setDefaultConfiguration(tls);
  return true;
}

Fetched QtFetcher::fetch(const std::string& url) {
  const QUrl target(QString::fromStdString(url));
  if (url.empty() || !target.isValid() || (target.scheme() != "http" && target.scheme() != "https")) {
    return {{}, "it is not an http or https URL"};
  }
  QNetworkRequest request(target);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMostRedirects);
  std::unique_ptr<QNetworkReply> reply(network_.get(request));

  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The limit is on waiting: each part of the answer that arrives starts it again.
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &limit, [&] { limit.start(limit_); });
  QObject::connect(&limit, &QTimer::timeout, reply.get(), [&] {
    timedOut = true;
    reply->abort();
  });
  limit.start(limit_);
  if (!reply->isFinished()) loop.exec();

  if (timedOut) return {{}, "no answer within " + secondsText(limit_)};
  std::string failure = failureOf(*reply, target);
  if (!failure.empty()) return {{}, std::move(failure)};
  const QByteArray body = reply->readAll();
  return {std::string(body.constData(), static_cast<std::size_t>(body.size())), {}};
}

}  // namespace pinfetch
