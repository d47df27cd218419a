#include "updater/qt/qt_fetcher.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace pinfetch {

namespace {

constexpr int kMostRedirects = 10;
constexpr const char* kDeadlineReached = "deadline";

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

QtFetcher::QtFetcher(std::chrono::milliseconds silence, std::chrono::milliseconds deadline)
    : silence_(silence), deadlineLength_(deadline), deadline_(std::chrono::steady_clock::now() + deadline) {}

std::string QtFetcher::deadlineText() const { return "the run passed its deadline of " + secondsText(deadlineLength_); }

std::string QtFetcher::fetch(const std::string& url, std::uint64_t mostBytes, const BodySink& sink) {
  const QUrl target(QString::fromStdString(url));
  if (url.empty() || !target.isValid() || (target.scheme() != "http" && target.scheme() != "https")) {
    return "it is not an http or https URL";
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
  if (left.count() <= 0) return deadlineText();
  QNetworkRequest request(target);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMostRedirects);
  std::unique_ptr<QNetworkReply> reply(network_.get(request));
  // Qt holds no more than this of the answer before the pieces are handed on.
  reply->setReadBufferSize(kPiece);
  Download download{*reply, mostBytes, sink};
  download.run(silence_, left);
  if (download.failure) std::rethrow_exception(download.failure);
  if (!download.stopped.empty()) return download.stopped == kDeadlineReached ? deadlineText() : download.stopped;
  std::string failure = failureOf(*reply, target);
  return failure;
}

// One answer, its pieces handed on as they arrive, and what ended it early.
void QtFetcher::Download::run(std::chrono::milliseconds silence, std::chrono::milliseconds left) {
  QEventLoop loop;
  QTimer quiet;
  QTimer deadline;
  quiet.setSingleShot(true);
  deadline.setSingleShot(true);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // The silence limit is on waiting: each piece of the answer that arrives starts it again; the
  // deadline holds however slowly the pieces come.
  QObject::connect(&reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    quiet.start(silence);
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toULongLong() > mostBytes) stop(tooLongText());
  });
  QObject::connect(&reply, &QNetworkReply::readyRead, &loop, [&] {
    quiet.start(silence);
    handOn();
  });
  QObject::connect(&quiet, &QTimer::timeout, &loop, [&, silence] { stop("no answer within " + secondsText(silence)); });
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stop(kDeadlineReached); });
  quiet.start(silence);
  deadline.start(std::min(left, std::chrono::milliseconds(std::numeric_limits<int>::max())));
  if (!reply.isFinished()) loop.exec();
  if (stopped.empty()) handOn();  // what arrived with the end
}

void QtFetcher::Download::handOn() {
  while (stopped.empty() && reply.bytesAvailable() > 0) {
    const QByteArray piece = reply.read(kPiece);
    received += static_cast<std::uint64_t>(piece.size());
    if (received > mostBytes) {
      stop(tooLongText());
      return;
    }
    try {
      sink(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
    } catch (...) {
      failure = std::current_exception();
      stop("the bytes could not be kept");
    }
  }
}

void QtFetcher::Download::stop(std::string why) {
  if (!stopped.empty()) return;
  stopped = std::move(why);
  reply.abort();
}

std::string QtFetcher::Download::tooLongText() const {
  return "the answer is longer than " + sizeText(mostBytes) + ", the most it may be";
}

}  // namespace pinfetch
