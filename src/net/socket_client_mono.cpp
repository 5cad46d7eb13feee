/*
 * Each Update passes straight to SocketClient::ReadMsg and keeps no state itself.
 */
#include "net/socket_client_mono.hpp"

#include "net/socket_client.hpp"

void SocketClientMono::Update() { SocketClient::ReadMsg(); }
