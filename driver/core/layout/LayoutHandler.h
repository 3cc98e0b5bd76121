// The layout interpreter: reads the property-sheet layout that the device
// description declares (tabs, dialogs, sheets, pages, menus, trees and their
// controls, the document and device sheet hierarchies) once, indexes every
// entry by its global layout name, and answers the user interface's questions
// by name: children, kind, depth, feature, attributes (following "*Switch:"
// nodes by the current settings) and resource ids.
//
// An unknown layout name raises std::invalid_argument, as the callers expect;
// nothing else throws.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "description/DeviceDescription.h"

namespace Kvpf {

class IDeviceModelMgr;

struct LayoutElementKind {
  INT type_id;
  INT level;
  const char* keyword;
};

class CLayoutInfo {
 public:
  CLayoutInfo(const DxdNodeHandle& node, CLayoutInfo* parent, const LayoutElementKind* kind, std::string name)
      : node(node), parent(parent), kind(kind), name(std::move(name)) {}
  virtual ~CLayoutInfo() = default;
  virtual const LayoutElementKind* GetKind() const { return kind; }
  virtual const std::string& GetName() const { return name; }

  DxdNodeHandle node;
  CLayoutInfo* parent;
  const LayoutElementKind* kind;
  std::string name;
};

struct LayoutHierarchyEntry {
  std::string name;
  std::string parent;
};

// The description access with the selections by layout level.
class CDXDLayoutAccess : public CDXDAccess {
 public:
  using CDXDAccess::CDXDAccess;
  virtual size_t EnumChildNodesAtLevel(const DxdNodeHandle* node, INT level, std::vector<DxdNodeHandle>& out,
                                       bool deeper);
  virtual size_t EnumChildNamesAtLevel(const DxdNodeHandle* node, INT level, std::list<std::string>& out, bool deeper,
                                       bool document_order);
};

class CDXDInterpreter {
 public:
  CDXDInterpreter(CDXDLayoutAccess* access, IDeviceModelMgr* manager) : access_(access), manager_(manager) {}
  virtual ~CDXDInterpreter() = default;
  virtual bool EnumLayout(const CLayoutInfo& entry, std::list<std::string>& out, bool document_order);
  virtual bool GetResource(const CLayoutInfo& entry, const std::string& attribute, std::u16string& library,
                           DWORD& number);
  virtual bool GetFeature(const CLayoutInfo& entry, std::string& out);
  virtual bool EnumFeatures(const CLayoutInfo& entry, std::vector<std::string>& out);
  virtual bool GetAttribute(const CLayoutInfo& entry, const std::string& keyword, std::string& out);
  virtual bool CanInterpret(const LayoutElementKind& /*kind*/) const { return false; }
  virtual INT GetLevel(const CLayoutInfo& entry) const;

 protected:
  bool Lookup(const DxdNodeHandle& node, const char* keyword, std::string& out, int depth);
  void CollectFeatures(const DxdNodeHandle& node, std::vector<std::string>& out, int depth);

  CDXDLayoutAccess* access_;
  IDeviceModelMgr* manager_;
};

class CRootInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;
  bool CanInterpret(const LayoutElementKind& kind) const override { return kind.type_id == 0; }
  virtual bool EnumResourceDlls(std::list<std::string>& out);
  virtual bool GetDefaultResourceDll(const std::string& kind, std::u16string& out);
  virtual bool EnumTopLevels(const std::string& root, std::list<std::string>& out);
  virtual bool EnumTabs(const std::string& root, std::list<std::string>& out);
};

class CDlgInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;
  bool CanInterpret(const LayoutElementKind& kind) const override { return kind.type_id >= 1 && kind.type_id <= 4; }
};

class CCtrlInterpreter : public CDXDInterpreter {
 public:
  using CDXDInterpreter::CDXDInterpreter;
  bool CanInterpret(const LayoutElementKind& kind) const override {
    return kind.type_id == 26 || kind.type_id == 29 || kind.level > 1;
  }
};

class ILayoutHandler {
 public:
  virtual ~ILayoutHandler() = default;
  virtual bool Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) = 0;
  virtual bool EnumResourceDlls(std::list<std::string>& out) = 0;
  virtual bool GetDefaultResourceDll(const std::string& kind, std::u16string& out) = 0;
  virtual bool EnumTopLevels(const std::string& root, std::list<std::string>& out) = 0;
  virtual bool EnumTabs(const std::string& root, std::list<std::string>& out) = 0;
  virtual bool EnumDescendants(const std::string& name, std::list<std::string>& out, bool sorted) = 0;
  virtual bool EnumLayout(const std::string& name, std::list<std::string>& out, bool document_order) = 0;
  virtual bool GetResource(const std::string& name, const std::string& attribute, std::u16string& library,
                           DWORD& number) = 0;
  virtual bool GetFeature(const std::string& name, std::string& out) = 0;
  virtual bool EnumFeatures(const std::string& name, std::vector<std::string>& out) = 0;
  virtual INT GetLayoutTypeID(const std::string& name) = 0;
  virtual std::string GetLayoutAttrID(const std::string& keyword, const std::string& name) = 0;
  virtual INT GetLayoutLevel(const std::string& name) = 0;
};

class CLayoutHandler : public ILayoutHandler {
 public:
  CLayoutHandler() = default;
  ~CLayoutHandler() override = default;

  bool Initialize(CDeviceDescription_PlugIn* description, IDeviceModelMgr* manager) override;
  bool EnumResourceDlls(std::list<std::string>& out) override;
  bool GetDefaultResourceDll(const std::string& kind, std::u16string& out) override;
  bool EnumTopLevels(const std::string& root, std::list<std::string>& out) override;
  bool EnumTabs(const std::string& root, std::list<std::string>& out) override;
  bool EnumDescendants(const std::string& name, std::list<std::string>& out, bool sorted) override;
  bool EnumLayout(const std::string& name, std::list<std::string>& out, bool document_order) override;
  bool GetResource(const std::string& name, const std::string& attribute, std::u16string& library,
                   DWORD& number) override;
  bool GetFeature(const std::string& name, std::string& out) override;
  bool EnumFeatures(const std::string& name, std::vector<std::string>& out) override;
  INT GetLayoutTypeID(const std::string& name) override;
  std::string GetLayoutAttrID(const std::string& keyword, const std::string& name) override;
  INT GetLayoutLevel(const std::string& name) override;

  virtual void CollectDescendants(const std::string& name, std::list<std::string>& out);

  // The table of the 35 layout element kinds, in its order.
  static const LayoutElementKind* Kinds(size_t* count);

 private:
  CDXDInterpreter& GetInterpreter(const std::string& name, const CLayoutInfo** entry);
  size_t Collect(CLayoutInfo* parent, INT level, std::vector<std::unique_ptr<CLayoutInfo>>& list);
  void AddHierarchyLevel(const DxdNodeHandle& node, const std::string& parent, int depth);
  void CollectDescendants(const std::string& name, std::list<std::string>& out, std::vector<std::string>& path);

  CDeviceDescription_PlugIn* description_ = nullptr;
  std::unique_ptr<CDXDLayoutAccess> access_;
  std::unique_ptr<CRootInterpreter> root_;
  std::unique_ptr<CDlgInterpreter> dialogs_;
  std::unique_ptr<CCtrlInterpreter> controls_;
  std::map<std::string, std::unique_ptr<CLayoutInfo>> names_;
  std::vector<LayoutHierarchyEntry> hierarchy_;
  std::vector<std::unique_ptr<CLayoutInfo>> dropped_;
};

}  // namespace Kvpf
