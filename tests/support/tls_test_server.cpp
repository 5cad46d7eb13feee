/*
 * Serves HTTPS from a background thread with certificates generated at construction. The
 * constructor writes the PEM files to a new folder, loads them into the server, registers the
 * routes, binds a port and only then starts the thread. The destructor runs the other way: stop,
 * join, delete the folder. The macro must come before httplib.h, which provides SSLServer only
 * when it is defined.
 */
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "support/tls_test_server.hpp"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "support/eventually.hpp"

namespace testing_support {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Builds an extension from OpenSSL's text form, with `issuer` as context; a self-signed
// certificate is passed as both. Call it before signing, because the signature covers the
// extensions. X509_add_ext stores a copy, so the local one is freed here.
void AddExtension(X509* certificate, X509* issuer, int id, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
  if (extension == nullptr) throw std::runtime_error("cannot make a certificate extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// The result has no issuer and no signature yet; the caller sets the issuer, adds extensions and
// signs, in that order.
Certificate MakeCertificate(EVP_PKEY* key, const char* commonName, long serial) {
  Certificate certificate(X509_new(), &X509_free);
  if (certificate == nullptr) throw std::runtime_error("openssl allocation failed");
  // The encoded version counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
  // Valid from 60 seconds ago until 3600 seconds from now, so a server kept for over an hour
  // presents an expired certificate.
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return certificate;
}

// A null certificate or key is left out. The key is written without a cipher, so loading it needs
// no passphrase.
void WritePem(const std::filesystem::path& path, X509* certificate, EVP_PKEY* key) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) throw std::runtime_error("cannot write " + path.string());
  if (certificate != nullptr) PEM_write_X509(out, certificate);
  if (key != nullptr) PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
}

// Writes a fresh authority (ca.pem) and a server key and certificate for 127.0.0.1 signed by it.
void WriteCertificates(const std::filesystem::path& folder) {
  Key caKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Key serverKey(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  if (caKey == nullptr || serverKey == nullptr) throw std::runtime_error("key generation failed");

  auto ca = MakeCertificate(caKey.get(), "pilewise test authority", 1);
  // Naming itself as issuer makes this the self-signed root.
  X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
  AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // "hash" derives the identifier from the public key, which MakeCertificate has already set.
  AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  X509_sign(ca.get(), caKey.get(), EVP_sha256());

  auto server = MakeCertificate(serverKey.get(), "127.0.0.1", 2);
  X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
  AddExtension(server.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
  // Clients connect by address, and an IP entry here is what they match it against.
  AddExtension(server.get(), ca.get(), NID_subject_alt_name, "IP:127.0.0.1");
  AddExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  // Signed with the authority's key, not the server's own, so trusting ca.pem is enough to accept
  // it.
  X509_sign(server.get(), caKey.get(), EVP_sha256());

  WritePem(folder / "ca.pem", ca.get(), nullptr);
  WritePem(folder / "cert.pem", server.get(), nullptr);
  WritePem(folder / "key.pem", nullptr, serverKey.get());
}

}  // namespace

TlsTestServer::TlsTestServer(const std::function<void(httplib::Server&)>& routes) {
  folder_ = std::filesystem::temp_directory_path() /
            ("pilewise-tls-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder_);
  WriteCertificates(folder_);
  caFile_ = folder_ / "ca.pem";
  server_ = std::make_unique<httplib::SSLServer>((folder_ / "cert.pem").c_str(),
                                                 (folder_ / "key.pem").c_str());
  server_->Get("/ok", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("hello", "text/plain");
  });
  // An empty function tests false, so the default argument adds no routes.
  if (routes) routes(*server_);
  // One request per connection, so an idle kept connection cannot delay stop().
  server_->set_keep_alive_max_count(1);
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() has no effect on a server that is not running yet, and the destructor's join would then
  // wait forever.
  Eventually([this] { return server_->is_running(); });
}

TlsTestServer::~TlsTestServer() {
  server_->stop();
  thread_.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace testing_support
