/*
 * Runs a local HTTPS server for tests, with a key and certificate made anew in a temporary folder.
 * The constructor writes the files, binds a port, starts the listening thread and waits until the
 * server runs; the destructor undoes this in reverse. The macro must come before httplib.h, which
 * declares SSLServer only when it is set.
 */
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "tls_test_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "loopback_peer.hpp"

namespace net_testing {

namespace {

// Writes a fresh key and a self-signed certificate for 127.0.0.1 as PEM files.
void WriteSelfSigned(const std::filesystem::path& certificate, const std::filesystem::path& key) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  X509* x509 = X509_new();
  if (pkey == nullptr || x509 == nullptr) throw std::runtime_error("openssl allocation failed");
  ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
  X509_gmtime_adj(X509_getm_notBefore(x509), 0);
  // Valid from now for 3600 seconds.
  X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
  X509_set_pubkey(x509, pkey);
  X509_NAME* name = X509_get_subject_name(x509);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Using its own subject as issuer is what makes the certificate self-signed.
  X509_set_issuer_name(x509, name);
  // The signature covers the fields set above, so signing comes last.
  X509_sign(x509, pkey, EVP_sha256());
  FILE* out = std::fopen(certificate.c_str(), "w");
  PEM_write_X509(out, x509);
  std::fclose(out);
  out = std::fopen(key.c_str(), "w");
  PEM_write_PrivateKey(out, pkey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(x509);
  EVP_PKEY_free(pkey);
}

}  // namespace

TlsTestServer::TlsTestServer() {
  // The random suffix keeps servers that run at the same time out of each other's folders.
  folder_ = std::filesystem::temp_directory_path() /
            ("pilewise-tls-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder_);
  const auto certificate = folder_ / "cert.pem";
  const auto key = folder_ / "key.pem";
  WriteSelfSigned(certificate, key);
  server_ = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
  server_->Get("/ok", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("hello", "text/plain");
  });
  server_->set_keep_alive_max_count(1);
  // Binding before the thread starts means the port is known as soon as the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  Eventually([this] { return server_->is_running(); });
}

TlsTestServer::~TlsTestServer() {
  // Stopping makes the listening call return; without it the join would wait for ever.
  server_->stop();
  thread_.join();
  // With an error code, remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace net_testing
