// The engine's own small SNMPv1 client: one GetRequest for one object to one
// address, to the IPv4 broadcast address or to the IPv6 all-nodes group, and
// the answers collected with their source addresses. It serves the broadcast
// search for sysObjectID and the reading of a printer's MAC address, and
// stands apart from the device query library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pal/types.h"
#include "pal/winsock.h"

constexpr int kSnmpMaxBindings = 30;
constexpr int kSnmpMaxSubIds = 60;
constexpr int kSnmpValueBytes = 1024;
constexpr int kSnmpMaxAnswers = 64;
constexpr int kSnmpAnswerValueBytes = 256;
constexpr int kSnmpDatagramBytes = 2048;

enum SnmpPduType : std::int32_t {
  kSnmpGetRequest = 1,
  kSnmpGetNextRequest = 2,
  kSnmpGetResponse = 3,
  kSnmpSetRequest = 4,
  kSnmpTrap = 5,
};

// ASN.1 tags of the values the client reads and writes.
enum SnmpTag : std::uint8_t {
  kTagInteger = 0x02,
  kTagOctetString = 0x04,
  kTagNull = 0x05,
  kTagObjectId = 0x06,
  kTagSequence = 0x30,
  kTagIpAddress = 0x40,
  kTagCounter = 0x41,
  kTagGauge = 0x42,
  kTagTimeTicks = 0x43,
  kTagOpaque = 0x44,
};

struct SnmpObjectId {
  std::uint32_t ids[kSnmpMaxSubIds];
  int count;
};

// A value is an integer (one 32-bit word), bytes, or sub-identifiers (one
// 32-bit word each); its length counts bytes.
struct SnmpVarBind {
  SnmpObjectId name;
  std::uint8_t type;
  std::uint16_t length;
  std::uint8_t value[kSnmpValueBytes];

  std::uint32_t Word(int index) const;
  void SetWord(int index, std::uint32_t word);
};

struct SnmpMessage {
  std::int32_t version;
  char community[33];
  std::int32_t pduType;
  std::int32_t requestId;
  std::int32_t errorStatus;
  std::int32_t errorIndex;
  std::uint16_t bindingCount;
  SnmpVarBind bindings[kSnmpMaxBindings];
  // Traps only.
  SnmpObjectId enterprise;
  std::uint8_t agentAddress[4];
  std::int32_t genericTrap;
  std::int32_t specificTrap;
  std::uint32_t timeStamp;
};

struct SnmpAnswer {
  char address[256];
  std::uint8_t value[kSnmpAnswerValueBytes];
  std::int32_t integer;
  int length;
};

// The message in BER; the encoded length, or 0 when it does not fit or its
// PDU type is not one the client sends.
size_t EncodeSnmpMessage(const SnmpMessage& message, std::uint8_t* out, size_t capacity);
// false for anything but a well-formed GetResponse or Trap the records can
// hold; `message` is then unspecified.
bool DecodeSnmpMessage(const std::uint8_t* data, size_t length, SnmpMessage* message);

enum SnmpErrorKind {
  kSnmpErrorNone = 0,
  kSnmpErrorSocket = 1,
  kSnmpErrorIpv6Bind = 4,
  kSnmpErrorTimeout = 5,
  kSnmpErrorSend = 10,
  kSnmpErrorNoHostName = 40,
  kSnmpErrorNoHostAddress = 41,
};

class CSnmpClient {
 public:
  CSnmpClient();
  ~CSnmpClient();
  CSnmpClient(const CSnmpClient&) = delete;
  CSnmpClient& operator=(const CSnmpClient&) = delete;

  // An empty target searches "255.255.255.255". 0, or -1 with the error kind.
  int Init(const char* target, const char* objectId, std::uint8_t expectedType);
  // 0 when at least one answer carried a value.
  int Search();

  // The community of the requests; "public" unless the user gave another.
  void SetCommunity(const char* community);

  int errorKind() const { return errorKind_; }
  int errorDetail() const { return errorDetail_; }
  int answerCount() const { return answerCount_; }
  const SnmpAnswer& answer(int index) const { return answers_[index]; }
  const std::uint8_t* localAddress() const { return localAddress_; }
  const char* hostName() const { return hostName_; }

 private:
  bool OpenSocket();
  void CloseSocket();
  // Bytes read (0: nothing usable this time), or -1 with the error kind.
  int ReadDatagram(SOCKADDR_STORAGE* from, int* fromLength);
  void CollectAnswers();
  void TakeAnswer(const SOCKADDR_STORAGE& from, int fromLength);
  void SortAnswers();

  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int errorKind_ = 0;
  int errorDetail_ = 0;
  std::uint16_t port_ = 161;
  char target_[256] = {};
  SOCKADDR_STORAGE targetAddress_{};
  int targetAddressLength_ = 0;
  char hostName_[257] = {};
  std::uint8_t localAddress_[4] = {};
  char objectId_[256] = {};
  std::uint8_t expectedType_ = 0;
  char community_[33] = "public";
  SnmpMessage request_{};
  SnmpMessage response_{};
  std::uint8_t datagram_[kSnmpDatagramBytes] = {};
  SnmpAnswer answers_[kSnmpMaxAnswers] = {};
  int answerCount_ = 0;
  bool answered_ = false;
};

// A search with a cursor over its answers.
class CSnmpSearch {
 public:
  CSnmpSearch();
  ~CSnmpSearch();
  CSnmpSearch(const CSnmpSearch&) = delete;
  CSnmpSearch& operator=(const CSnmpSearch&) = delete;

  BOOL SetRequest(const char* target, const char* objectId, std::uint8_t expectedType);
  BOOL Search();
  BOOL ResetCursor();
  BOOL Next();
  const char* GetAddress() const;
  const std::uint8_t* GetValue() const;
  int GetValueLength() const;
  const std::uint8_t* GetLocalAddress() const;
  void SetCommunity(const char* community) { client_->SetCommunity(community); }
  int answerCount() const { return client_->answerCount(); }
  int cursor() const { return cursor_; }

 private:
  CSnmpClient* client_;
  int cursor_ = 0;
};
