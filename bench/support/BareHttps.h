#pragma once
// Floor for the web-service benchmarks: one HTTPS POST through bare libcurl
// on a kept connection, with the client certificate, to the local double.
#include <curl/curl.h>

#include <stdexcept>
#include <string>

namespace morvela::bench {

class BareHttpsPost {
 public:
  // `soapAction` goes into the content type as a SOAP 1.2 client sends it (the double refuses a call without it).
  BareHttpsPost(const std::string& url, const std::string& caPem, const std::string& clientPfx,
                const std::string& password, const std::string& soapAction = {})
      : curl_(curl_easy_init()) {
    if (!curl_) throw std::runtime_error("curl not started");
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CAINFO, caPem.c_str());
    curl_easy_setopt(curl_, CURLOPT_SSLCERT, clientPfx.c_str());
    curl_easy_setopt(curl_, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(curl_, CURLOPT_KEYPASSWD, password.c_str());
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &BareHttpsPost::Collect);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
    std::string tipo = "Content-Type: application/soap+xml; charset=utf-8";
    if (!soapAction.empty()) tipo += "; action=\"" + soapAction + "\"";
    headers_ = curl_slist_append(headers_, tipo.c_str());
    headers_ = curl_slist_append(headers_, "Expect:");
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
  const std::string& Reply() const { return reply_; }

 private:
  static size_t Collect(char* p, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(p, size * n);
    return size * n;
  }
  CURL* curl_;
  curl_slist* headers_ = nullptr;
  std::string reply_;
};

// The SOAP 1.2 envelope of a synchronous authorisation of one signed note, as the component builds it, by bare
// text (an XML declaration heading the note's file is left out), and its SOAP action.
inline const char* kAcaoAutorizacao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote";
inline std::string EnvelopeAutorizacao(std::string nota) {
  if (nota.rfind("<?xml", 0) == 0) nota.erase(0, nota.find("?>") + 2);
  return "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"
         "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>" +
         nota + "</enviNFe></nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

}  // namespace morvela::bench
