#pragma once
// Floor for the web-service benchmarks: one HTTPS POST through bare libcurl
// on a kept connection, with the client certificate, to the local double.
#include <curl/curl.h>

#include <stdexcept>
#include <string>

namespace morvela::bench {

class BareHttpsPost {
 public:
  BareHttpsPost(const std::string& url, const std::string& caPem, const std::string& clientPfx,
                const std::string& password)
      : curl_(curl_easy_init()) {
    if (!curl_) throw std::runtime_error("curl not started");
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, caPem.c_str());
    curl_easy_setopt(curl_, CURLOPT_SSLCERT, clientPfx.c_str());
    curl_easy_setopt(curl_, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(curl_, CURLOPT_KEYPASSWD, password.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &BareHttpsPost::Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
    headers_ = curl_slist_append(headers_, "Content-Type: application/soap+xml; charset=utf-8");
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
  }
  ~BareHttpsPost() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(curl_);
  }
  BareHttpsPost(const BareHttpsPost&) = delete;
  BareHttpsPost& operator=(const BareHttpsPost&) = delete;

  // Sends `body`; the reply's size (any HTTP status: the transport is what is measured).
  std::size_t Post(const std::string& body) {
    reply_.clear();
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    if (curl_easy_perform(curl_) != CURLE_OK) throw std::runtime_error("bare POST failed");
    return reply_.size();
  }

 private:
  static size_t Collect(char* p, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, size * n);
    return size * n;
  }
  CURL* curl_;
  curl_slist* headers_ = nullptr;
  std::string reply_;
};

}  // namespace morvela::bench
