// Downloads over HTTP and HTTPS with QtNetwork, one at a time, each piece handed on as it arrives.
// A download waits in an event loop of its own, so the window keeps drawing, and fails when no
// answer (and no further bytes) came within the silence limit, when the run's deadline passes
// (counted from the fetcher's making), or at once when the answer is longer than it may be.
// Redirects are followed only to the same scheme or from http to https.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include "updater/updater.h"

namespace pinfetch {

class QtFetcher : public Fetcher {
 public:
  QtFetcher(std::chrono::milliseconds silence, std::chrono::milliseconds deadline);
  std::string fetch(const std::string& url, std::uint64_t mostBytes, const BodySink& sink) override;
  // Trusts the certificate authorities of a PEM file for https too; false when it holds none.
  bool trustAuthorities(const std::string& pemFile);

 private:
  static constexpr qint64 kPiece = 64 * 1024;

  struct Download {
    QNetworkReply& reply;
    std::uint64_t mostBytes;
    const BodySink& sink;
    std::uint64_t received = 0;
    std::string stopped;  // why the download was stopped early
    std::exception_ptr failure;  // what the sink threw

    void run(std::chrono::milliseconds silence, std::chrono::milliseconds left);
    void handOn();
    void stop(std::string why);
    std::string tooLongText() const;
  };

  std::string deadlineText() const;

  QNetworkAccessManager network_;
  std::chrono::milliseconds silence_;
  std::chrono::milliseconds deadlineLength_;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace pinfetch
