// Downloads over HTTP and HTTPS with QtNetwork, one at a time. A download waits in an event loop
// of its own, so the window keeps drawing, and fails when no answer (and no further bytes) came
// within the time limit. Redirects are followed only to the same scheme or from http to https.
#pragma once

#include <QNetworkAccessManager>
#include <chrono>

#include "updater/updater.h"

namespace pinfetch {

class QtFetcher : public Fetcher {
 public:
  explicit QtFetcher(std::chrono::milliseconds limit) : limit_(limit) {}
  Fetched fetch(const std::string& url) override;
  // Trusts the certificate authorities of a PEM file for https too; false when it holds none.
  bool trustAuthorities(const std::string& pemFile);

 private:
  QNetworkAccessManager network_;
  std::chrono::milliseconds limit_;
};

}  // namespace pinfetch
