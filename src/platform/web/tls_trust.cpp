#include "platform/web/tls_trust.hpp"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace web {
namespace {

struct Trust {
  std::vector<std::unique_ptr<X509, decltype(&X509_free)>> certificates;
};

Trust& Current() {
  static Trust trust;
  return trust;
}

// Adds the extra certificates to the store curl built from the system's, so both are trusted.
CURLcode AddCertificates(CURL* /*easy*/, void* context, void* /*user*/) {
  // The store is borrowed from the context and must not be freed here.
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
  for (const auto& certificate : Current().certificates) {
    // A certificate already in the store is not an error worth failing the transfer for.
    X509_STORE_add_cert(store, certificate.get());
  }
  return CURLE_OK;
}

}  // namespace

void TlsTrust::SetExtraCaFile(const std::filesystem::path& pemFile) {
  Trust& trust = Current();
  if (pemFile.empty()) {
    trust.certificates.clear();
    return;
  }
  std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(pemFile.c_str(), "rb"),
                                                     &std::fclose);
  if (file == nullptr) throw std::runtime_error("cannot open CA file " + pemFile.string());
  decltype(trust.certificates) read;
  while (X509* certificate = PEM_read_X509(file.get(), nullptr, nullptr, nullptr)) {
    read.emplace_back(certificate, &X509_free);
  }
  if (read.empty()) throw std::runtime_error("no certificate in CA file " + pemFile.string());
  trust.certificates = std::move(read);
}

void TlsTrust::Apply(void* easy) {
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl require that the certificate matches the host name.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!Current().certificates.empty()) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddCertificates);
  }
}

}  // namespace web
