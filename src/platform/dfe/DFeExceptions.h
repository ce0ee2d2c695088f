#pragma once
// Failures of the signing and transport layer. Each carries only a Portuguese message (UTF-8), which callers show
// unchanged.

#include <stdexcept>
#include <string>

namespace morvela::dfe {

// Every failure of the layer.
class EPdkDFeException : public std::runtime_error {
 public:
  explicit EPdkDFeException(const std::string& message) : std::runtime_error(message) {}
  // The second argument is ignored; kept for callers written against the two-argument constructor.
  EPdkDFeException(const std::string& message, int /*dummy*/) : std::runtime_error(message) {}
};

// A transmission that ended in a connection time-out.
class EPdkDFeExceptionTimeOut : public EPdkDFeException {
 public:
  using EPdkDFeException::EPdkDFeException;
};

// The certificate is outside its validity (expired, or not valid yet): refused here, before any request goes out,
// so it is never taken for an authority that did not answer.
class EPdkDFeExceptionCertificadoForaDaValidade : public EPdkDFeException {
 public:
  using EPdkDFeException::EPdkDFeException;
};

// The certificate has no private key to sign with.
class EPdkDFeExceptionNoPrivateKey : public EPdkDFeException {
 public:
  using EPdkDFeException::EPdkDFeException;
};

}  // namespace morvela::dfe
