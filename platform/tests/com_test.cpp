/*
 * Checks COM start-up and class registration, GUID text conversion and BSTR allocation through
 * their public calls. For creation, CoCreateInstance finds a factory in the class table, the
 * factory builds a small counted object, and the caller gets it back as an interface pointer. The
 * factory sits on the test's stack and shares its count of live objects with what it creates, so a
 * leaked object or reference shows up as a wrong number. Initialisation is counted per thread, so
 * tests must balance their successful calls or leave the thread initialised for the next test.
 */
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pal/com.h"
#include "pal/strings.h"

namespace {

constexpr CLSID kClsid = {0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
constexpr IID kIidThing = {0x4E4A7747, 0xBC76, 0x4AED, {0xAC, 0xC8, 0xC7, 0x6A, 0xF2, 0x2A, 0xAD, 0x43}};

class IThing : public IUnknown {
 public:
  virtual int Value() = 0;
};

class Thing final : public IThing {
 public:
  explicit Thing(std::atomic<int>& live) : live_(live) { ++live_; }
  ~Thing() { --live_; }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == kIidThing) {
      *ppv = static_cast<IThing*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The new count is kept in a local because delete this ends the life of refs_, which must not be
  // read afterwards.
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  int Value() override { return 42; }

 private:
  // Starts at 1: whoever calls new already owns a reference and must release it.
  std::atomic<ULONG> refs_{1};
  // Refers to the factory's counter, so the factory has to outlive every Thing it creates.
  std::atomic<int>& live_;
};

class ThingFactory final : public IClassFactory {
 public:
  std::atomic<int> live{0};
  std::atomic<ULONG> refs{1};
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    // Refused before anything is built. ppv is not written here, so the null that the aggregation
    // case expects has to come from CoCreateInstance.
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* t = new Thing(live);
    HRESULT hr = t->QueryInterface(riid, ppv);
    // Drops the creator's reference. On success the count runs 1, 2, 1 and the caller is the sole
    // owner; on E_NOINTERFACE it runs 1, 0 and the object is deleted here.
    t->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

struct ComScope {
  ComScope() { EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  ~ComScope() { CoUninitialize(); }
};

TEST(ComInit, CountsPerThreadAndRefusesAChangeOfMode) {
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  // A refused call adds nothing to the count, so two calls to CoUninitialize balance the three
  // attempts on this thread.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  HRESULT other = E_FAIL;
  std::thread([&] {
    other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK);  // another thread starts uninitialised
  CoUninitialize();
  CoUninitialize();
  // Fully uninitialised: the next call is a first one again, in any mode.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  CoUninitialize();
}

TEST(ComClassTable, CreatesRegisteredClassesOnly) {
  ThingFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(kClsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  EXPECT_NE(cookie, 0u);
  // A non-null junk value, so that a null afterwards proves the call itself cleared it.
  void* out = reinterpret_cast<void*>(1);

  // Before CoInitialize the call is refused and the out pointer cleared.
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIidThing, &out), CO_E_NOTINITIALIZED);
  EXPECT_EQ(out, nullptr);
  {
    ComScope com;
    ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_INPROC_SERVER, kIidThing, &out), S_OK);
    auto* thing = static_cast<IThing*>(out);
    EXPECT_EQ(thing->Value(), 42);
    EXPECT_EQ(factory.live.load(), 1);
    // Zero shows that CoCreateInstance and the factory kept no reference of their own.
    EXPECT_EQ(thing->Release(), 0u);
    EXPECT_EQ(factory.live.load(), 0);

    // Each row breaks one condition. kIidThing serves as a class id simply because no class is
    // registered under it, and the factory serves as the outer object because any non-null
    // IUnknown will do.
    struct Case {
      const char* what;
      CLSID clsid;
      IUnknown* outer;
      DWORD clsctx;
      IID iid;
      HRESULT expected;
    } cases[] = {
        {"unregistered class", kIidThing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"context the class was not registered for", kClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
         REGDB_E_CLASSNOTREG},
        {"interface the object lacks", kClsid, nullptr, CLSCTX_ALL, IID_IClassFactory, E_NOINTERFACE},
        {"aggregation", kClsid, &factory, CLSCTX_ALL, IID_IUnknown, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      out = reinterpret_cast<void*>(1);
      EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, c.clsctx, c.iid, &out), c.expected);
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(factory.live.load(), 0);
  }
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
  EXPECT_EQ(factory.refs.load(), 1u);  // the table gave back its reference
  ComScope com;
  EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, kIidThing, &out), REGDB_E_CLASSNOTREG);
}

TEST(GuidText, BracedFormRoundTripsAndRejectsMalformedText) {
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters, plus the terminating zero. With room
  // for 38 the call writes no usable text and answers 0.
  WCHAR buf[39];
  EXPECT_EQ(StringFromGUID2(kClsid, buf, 39), 39);
  EXPECT_EQ(pal::ToUtf8(buf), "{6D6ABF26-9F38-11D1-882A-00C04FB961EC}");
  EXPECT_EQ(StringFromGUID2(kClsid, buf, 38), 0);

  struct Case {
    std::u16string text;
    HRESULT expected;
  } cases[] = {
      {u"{6D6ABF26-9F38-11D1-882A-00C04FB961EC}", S_OK},
      {u"{6d6abf26-9f38-11d1-882a-00c04fb961ec}", S_OK},
      {u"6D6ABF26-9F38-11D1-882A-00C04FB961EC", CO_E_CLASSSTRING},
      {u"{6D6ABF26-9F38-11D1-882A-00C04FB961E}", CO_E_CLASSSTRING},
      {u"{6D6ABF26-9F38-11D1-882A-00C04FB961EG}", CO_E_CLASSSTRING},
      {u"{6D6ABF26+9F38-11D1-882A-00C04FB961EC}", CO_E_CLASSSTRING},
      {u"{6D6ABF26-9F38-11D1-882A-00C04FB961EC}x", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pal::ToUtf8(c.text));
    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(c.text.c_str(), &parsed), c.expected);
    if (c.expected == S_OK) {
      EXPECT_TRUE(IsEqualCLSID(parsed, kClsid));
    }
  }
}

TEST(GuidText, UuidsAreRandomVersion4InTheLowerCaseRpcForm) {
  std::set<std::string> seen;
  for (int i = 0; i < 32; ++i) {
    UUID u;
    ASSERT_EQ(UuidCreate(&u), RPC_S_OK);
    // The top four bits of Data3 hold the version. The top two bits of Data4[0] hold the variant,
    // binary 10, so bytes 0x80 to 0xBF all mask to 0x80.
    EXPECT_EQ(u.Data3 >> 12, 4);
    EXPECT_EQ(u.Data4[0] & 0xC0, 0x80);
    RPC_WSTR text = nullptr;
    ASSERT_EQ(UuidToStringW(&u, &text), RPC_S_OK);
    // Copied before RpcStringFreeW releases the buffer, since s is still needed for the set.
    std::string s = pal::ToUtf8(text);
    EXPECT_EQ(s.size(), 36u);
    EXPECT_EQ(s.find_first_not_of("0123456789abcdef-"), std::string::npos) << s;
    UUID back;
    EXPECT_EQ(UuidFromStringW(text, &back), RPC_S_OK);
    EXPECT_TRUE(IsEqualGUID(back, u));
    RpcStringFreeW(&text);
    EXPECT_EQ(text, nullptr);
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 32u);
}

TEST(Bstr, CarriesItsByteCountInFrontAndMayHoldZeros) {
  BSTR s = SysAllocString(u"Model");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 5u);
  EXPECT_EQ(SysStringByteLen(s), 10u);
  DWORD prefix;
  // The length sits in the four bytes before the first character. Five UTF-16 units give 10 bytes;
  // the terminator is present but not counted.
  std::memcpy(&prefix, reinterpret_cast<char*>(s) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(s[5], 0);
  SysFreeString(s);

  const OLECHAR with_zero[] = {u'a', 0, u'b'};
  // The explicit length carries the text past its embedded zero, where SysAllocString would stop
  // after one character.
  BSTR z = SysAllocStringLen(with_zero, 3);
  EXPECT_EQ(SysStringLen(z), 3u);
  EXPECT_EQ(z[2], u'b');
  // Frees the old string and stores the new one in z, so a single SysFreeString is enough at the
  // end.
  EXPECT_EQ(SysReAllocString(&z, u"xy"), TRUE);
  EXPECT_EQ(SysStringLen(z), 2u);
  SysFreeString(z);

  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

}  // namespace
