// Function Discovery over scripted WCN devices: notifications on a thread of
// the provider's own, the property store's kinds and failures, the WCN
// device's attributes and Connect outcomes, and the COM-aware wait.
#include "pal/fundisc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pal/strings.h"
#include "pal/sync.h"
#include "sandbox.h"

namespace {

// Each test writes a scripted device list into the sandbox, runs a search against it and checks
// what comes back. The fixture creates the discovery object, and its Search helper starts an
// asynchronous query and blocks until the sink's event is set. From then on, tests read the
// collected instances by position, which follows the order of the sections below. The script has
// to be on disk before discovery is created, and the instances have to be released before COM is
// shut down.
const char kDevices[] =
    "[Printer A]\nCategory=3\nManufacturer=Maker\nModelName=Model A\nMac=00 11 22 33 44 55\nConfigState=1\n"
    "DeviceName=PRINTER-A\nConfigMethods=264\n"
    "[Camera]\nCategory=4\nManufacturer=Maker\nModelName=Cam\nSoftAP=0\nUnreadable=ConfigState\n"
    "[Printer B]\nCategory=3\nModelName=Model B\nConnect=fail\n";

// Collects what the provider reports, and on which thread.
class Sink final : public IFunctionDiscoveryNotification {
 public:
  // The sink is a fixture member, so its lifetime does not depend on reference counts; the fixed
  // results never report zero.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Runs on another thread than the test's, hence the lock. The extra AddRef keeps an instance
  // usable after the callback returns, and TearDown gives it back.
  HRESULT OnUpdate(QueryUpdateAction action, FDQUERYCONTEXT, IFunctionInstance* instance) override {
    std::lock_guard<std::mutex> hold(lock);
    threads.push_back(std::this_thread::get_id());
    if (action != QUA_ADD) return S_OK;
    instance->AddRef();
    instances.push_back(instance);
    return S_OK;
  }
  HRESULT OnError(HRESULT, FDQUERYCONTEXT, LPCWSTR) override { return S_OK; }
  HRESULT OnEvent(DWORD id, FDQUERYCONTEXT, LPCWSTR) override {
    if (id == FD_EVENTID_SEARCHCOMPLETE) SetEvent(done);
    return S_OK;
  }
  std::mutex lock;
  std::vector<std::thread::id> threads;
  std::vector<IFunctionInstance*> instances;
  // Manual reset keeps the event set, so a search that completes before the wait begins is still
  // noticed. It also means that a second Search on the same sink would not block.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

class Notify final : public IWCNConnectNotify {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Counting starts at 1 for the test's own hold. Reaching zero deletes nothing, since the tests
  // keep these objects on the stack.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT ConnectSucceeded() override {
    // The outcome is stored before the event is set, so whoever wakes from the wait reads the
    // final value: 0 none, 1 succeeded, 2 failed.
    outcome = 1;
    SetEvent(done);
    return S_OK;
  }
  HRESULT ConnectFailed(HRESULT) override {
    outcome = 2;
    SetEvent(done);
    return S_OK;
  }
  std::atomic<int> refs{1}, outcome{0};
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

class FunctionDiscoveryTest : public pal::test::SandboxTest {
 protected:
  void SetUp() override {
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before discovery is created.
    std::ofstream(root() / "wcn.ini") << kDevices;
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FunctionDiscovery, nullptr, CLSCTX_ALL, IID_IFunctionDiscovery,
                               reinterpret_cast<void**>(&fd_)),
              S_OK);
  }
  void TearDown() override {
    for (auto* i : sink_.instances) i->Release();
    CloseHandle(sink_.done);
    if (fd_) fd_->Release();
    CoUninitialize();
  }
  // Runs a search to its end; the devices reported are in sink_.
  void Search(bool softAp) {
    IFunctionInstanceCollectionQuery* query = nullptr;
    FDQUERYCONTEXT context = 0;
    ASSERT_EQ(fd_->CreateInstanceCollectionQuery(u"Provider\\Microsoft.Networking.WCN", nullptr, FALSE, &sink_,
                                                 &context, &query),
              S_OK);
    if (softAp) {
      EXPECT_EQ(query->AddQueryConstraint(u"WCN.Discovery.SoftAP", u"TRUE"), S_OK);
    }
    IFunctionInstanceCollection* collection = nullptr;
    // E_PENDING means the results arrive through the sink, so the collection pointer is not used.
    EXPECT_EQ(query->Execute(&collection), E_PENDING);
    // Starts at a value the wait cannot return for one handle, so the later check for 0 proves
    // that it was written.
    DWORD index = 9;
    EXPECT_EQ(CoWaitForMultipleHandles(COWAIT_DEFAULT, 5000, 1, &sink_.done, &index), S_OK);
    EXPECT_EQ(index, 0u);
    query->Release();
    EXPECT_EQ(fd_->RemoveInstance(SVF_SYSTEM, u"Provider\\Microsoft.Networking.WCN", nullptr, nullptr), S_OK);
  }
  IFunctionDiscovery* fd_ = nullptr;
  Sink sink_;
};

TEST_F(FunctionDiscoveryTest, DevicesAreReportedOnTheProvidersThreadInOrder) {
  IFunctionInstanceCollectionQuery* query = nullptr;
  EXPECT_EQ(fd_->CreateInstanceCollectionQuery(u"Provider\\Other", nullptr, FALSE, &sink_, nullptr, &query),
            E_INVALIDARG);
  Search(false);
  ASSERT_EQ(sink_.instances.size(), 3u);
  for (auto id : sink_.threads) EXPECT_NE(id, std::this_thread::get_id());
  LPWSTR id = nullptr;
  ASSERT_EQ(sink_.instances[1]->GetID(&id), S_OK);
  EXPECT_EQ(pal::ToUtf8(id), "Camera");
  // The caller owns the string from GetID and must free it.
  CoTaskMemFree(id);
}

TEST_F(FunctionDiscoveryTest, SoftApConstraintLeavesOtherDevicesOut) {
  Search(true);
  // Only Camera has SoftAP=0. The printers have no SoftAP key at all, so a count of 2 shows that a
  // missing key does not exclude a device.
  EXPECT_EQ(sink_.instances.size(), 2u);
}

TEST_F(FunctionDiscoveryTest, PropertyStoreAnswersEachKindAndItsFailures) {
  Search(false);
  IPropertyStore* store = nullptr;
  ASSERT_EQ(sink_.instances[0]->OpenPropertyStore(STGM_READ, &store), S_OK);
  PROPVARIANT v;
  ASSERT_EQ(store->GetValue(PKEY_WCN_DeviceType_Category, &v), S_OK);
  EXPECT_EQ(v.vt, VT_UI4);
  EXPECT_EQ(v.ulVal, WCN_VALUE_DT_CATEGORY_PRINTER);
  ASSERT_EQ(store->GetValue(PKEY_WCN_ModelName, &v), S_OK);
  ASSERT_EQ(v.vt, VT_LPWSTR);
  EXPECT_EQ(pal::ToUtf8(v.pwszVal), "Model A");
  // Frees the string and resets the variant for the next GetValue. The VT_UI4 read before it owned
  // no memory and needed no clearing.
  PropVariantClear(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  ASSERT_EQ(store->GetValue(PKEY_WCN_MacAddress, &v), S_OK);
  ASSERT_EQ(v.vt, VT_VECTOR | VT_UI1);
  ASSERT_EQ(v.caub.cElems, 6u);
  EXPECT_EQ(v.caub.pElems[5], 0x55);
  PropVariantClear(&v);
  store->Release();
  ASSERT_EQ(sink_.instances[1]->OpenPropertyStore(STGM_READ, &store), S_OK);
  // Camera's script lists ConfigState as Unreadable, which turns the read into a failure instead
  // of an empty value.
  EXPECT_EQ(store->GetValue(PKEY_WCN_ConfigState, &v), E_FAIL);
  store->Release();
}

TEST_F(FunctionDiscoveryTest, WcnDeviceGivesItsAttributesAndRecordsWhatConnectSent) {
  Search(false);
  IWCNDevice* device = nullptr;
  ASSERT_EQ(sink_.instances[0]->QueryService(IID_IWCNDevice, IID_IWCNDevice, reinterpret_cast<void**>(&device)), S_OK);
  WCHAR text[65];
  ASSERT_EQ(device->GetStringAttribute(WCN_TYPE_DEVICE_NAME, 65, text), S_OK);
  EXPECT_EQ(pal::ToUtf8(text), "PRINTER-A");
  // "Model A" has 7 characters and needs 8 with its terminator, so a buffer of 7 is one short.
  EXPECT_EQ(device->GetStringAttribute(WCN_TYPE_MODEL_NAME, 7, text), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
  BYTE mac[6];
  DWORD used = 0;
  ASSERT_EQ(device->GetAttribute(WCN_TYPE_MAC_ADDRESS, 6, mac, &used), S_OK);
  EXPECT_EQ(used, 6u);
  EXPECT_EQ(mac[1], 0x11);
  UINT methods = 0;
  ASSERT_EQ(device->GetIntegerAttribute(WCN_TYPE_CONFIG_METHODS, &methods), S_OK);
  EXPECT_EQ(methods, 264u);
  EXPECT_EQ(device->SetNetworkProfile(u"<WLANProfile>p</WLANProfile>"), S_OK);
  // The length 8 counts the digits without the terminator. Profile and password must both be set
  // before Connect, which logs them.
  EXPECT_EQ(device->SetPassword(WCN_PASSWORD_TYPE_PIN, 8, reinterpret_cast<const BYTE*>("87654325")), S_OK);
  Notify notify;
  ASSERT_EQ(device->Connect(&notify), S_OK);
  DWORD index = 0;
  EXPECT_EQ(CoWaitForMultipleHandles(COWAIT_DEFAULT, 5000, 1, &notify.done, &index), S_OK);
  EXPECT_EQ(notify.outcome, 1);
  device->Release();
  // Back at 1 once the device is gone: no reference to the stack object is left behind.
  EXPECT_EQ(notify.refs, 1);

  ASSERT_EQ(sink_.instances[2]->QueryService(IID_IWCNDevice, IID_IWCNDevice, reinterpret_cast<void**>(&device)), S_OK);
  Notify refused;
  // Connect returns S_OK even for Printer B, scripted with Connect=fail; the refusal arrives only
  // through ConnectFailed.
  ASSERT_EQ(device->Connect(&refused), S_OK);
  EXPECT_EQ(CoWaitForMultipleHandles(COWAIT_DEFAULT, 5000, 1, &refused.done, &index), S_OK);
  EXPECT_EQ(refused.outcome, 2);
  device->Release();

  std::ifstream in(root() / "wcn-connect.log");
  std::stringstream sent;
  sent << in.rdbuf();
  // One line per Connect: MAC, password and profile, separated by spaces. Printer B has no Mac and
  // was given neither password nor profile, so its line is just the two separators.
  EXPECT_EQ(sent.str(), "001122334455 87654325 <WLANProfile>p</WLANProfile>\n  \n");
  CloseHandle(notify.done);
  CloseHandle(refused.done);
}

TEST_F(FunctionDiscoveryTest, WaitRunsOutWhenNothingIsSignalled) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD index = 7;
  // Nobody sets this event, so the wait ends after 50 ms with the timeout status. An empty handle
  // list is refused as an argument error instead.
  EXPECT_EQ(CoWaitForMultipleHandles(COWAIT_DEFAULT, 50, 1, &event, &index), RPC_S_CALLPENDING);
  EXPECT_EQ(CoWaitForMultipleHandles(COWAIT_DEFAULT, 50, 0, &event, &index), E_INVALIDARG);
  CloseHandle(event);
}

}  // namespace
