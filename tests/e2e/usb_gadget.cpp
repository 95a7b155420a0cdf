/*
 * Builds a USB gadget under configfs and tears it down again. The constructor writes the identity
 * and strings and makes configuration c.1. For each HidFunction it then creates functions/hid.ifN,
 * writes its attributes and links it into c.1, recording each folder in functionDirs_. Plug binds
 * the gadget to a controller through the UDC attribute and sets plugged_, which Unplug checks.
 * HidNode resolves a function's dev number to its /dev name. Remove, run by the destructor or by a
 * failed constructor, undoes the steps in reverse and ignores every failure.
 */
#include "usb_gadget.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ordwell::e2e {
namespace fs = std::filesystem;

namespace {

constexpr const char* kGadgetRoot = "/sys/kernel/config/usb_gadget/";

// configfs takes one value per write; a short or failed write is a refusal.
void WriteAttribute(const fs::path& path, const std::string& value) {
  // Binary mode passes report descriptor bytes such as 0x0A through unchanged.
  std::ofstream out(path, std::ios::binary);
  out << value;
  out.flush();
  // The flush makes configfs accept or refuse the value here, so a refusal shows up as an
  // exception instead of being lost at close.
  if (!out) throw std::runtime_error("configfs refused " + path.string());
}

void WriteAttribute(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // The range constructor keeps zero bytes inside the descriptor.
  WriteAttribute(path, std::string(bytes.begin(), bytes.end()));
}

std::string Hex4(uint16_t value) {
  char text[8];
  // For example 0x2F8C becomes "0x2f8c".
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

std::string ReadFirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

UsbGadget::UsbGadget(std::string name, const GadgetIdentity& identity,
                     const std::vector<HidFunction>& functions)
    : root_(kGadgetRoot + name) {
  // Any failed step removes what has been made so far before rethrowing, since the destructor does
  // not run for a constructor that throws.
  try {
    fs::create_directory(root_);
    WriteAttribute(root_ + "/idVendor", Hex4(identity.idVendor));
    WriteAttribute(root_ + "/idProduct", Hex4(identity.idProduct));
    WriteAttribute(root_ + "/bcdDevice", Hex4(identity.bcdDevice));
    WriteAttribute(root_ + "/bcdUSB", "0x0200");
    fs::create_directory(root_ + "/strings/0x409");
    WriteAttribute(root_ + "/strings/0x409/manufacturer",
                   identity.manufacturer);
    WriteAttribute(root_ + "/strings/0x409/product", identity.product);
    WriteAttribute(root_ + "/strings/0x409/serialnumber",
                   identity.serialNumber);
    fs::create_directory(root_ + "/configs/c.1");
    WriteAttribute(root_ + "/configs/c.1/MaxPower", "100");

    for (size_t i = 0; i < functions.size(); ++i) {
      const HidFunction& function = functions[i];
      std::string dir = root_ + "/functions/hid.if" + std::to_string(i);
      fs::create_directory(dir);
      // The folder is recorded before its attributes are written, so a function that fails halfway
      // is still removed.
      functionDirs_.push_back(dir);
      WriteAttribute(dir + "/subclass", std::to_string(function.subclass));
      WriteAttribute(dir + "/protocol", std::to_string(function.protocol));
      WriteAttribute(dir + "/report_length",
                     std::to_string(function.reportLength));
      WriteAttribute(dir + "/report_desc", function.reportDescriptor);
      // Writing "1" for a function without an OUT endpoint sends its output reports over control
      // transfers.
      WriteAttribute(dir + "/no_out_endpoint",
                     function.outEndpoint ? "0" : "1");
      // Interfaces are numbered in the order their links are made.
      fs::create_directory_symlink(
          dir, root_ + "/configs/c.1/hid.if" + std::to_string(i));
    }
  } catch (...) {
    Remove();
    throw;
  }
}

UsbGadget::~UsbGadget() { Remove(); }

void UsbGadget::Plug(const std::string& controller) {
  std::string udc = controller;
  if (udc.empty()) {
    // Without a named controller, the first entry the listing yields is used. This overload throws
    // filesystem_error if /sys/class/udc is missing.
    for (const auto& entry : fs::directory_iterator("/sys/class/udc")) {
      udc = entry.path().filename();
      break;
    }
  }
  if (udc.empty()) throw std::runtime_error("no USB gadget controller");
  WriteAttribute(root_ + "/UDC", udc);
  // plugged_ is set only after UDC accepts the name, so after a failed Plug, Unplug does nothing.
  plugged_ = true;
}

void UsbGadget::Unplug() {
  if (!plugged_) return;
  // Writing a bare newline to UDC detaches the gadget from its controller.
  WriteAttribute(root_ + "/UDC", "\n");
  plugged_ = false;
}

std::string UsbGadget::HidNode(size_t interface) const {
  // "dev" holds major:minor; the kernel's name for it is in the uevent.
  std::string number = ReadFirstLine(functionDirs_.at(interface) + "/dev");
  std::ifstream uevent("/sys/dev/char/" + number + "/uevent");
  for (std::string line; std::getline(uevent, line);) {
    // For example "DEVNAME=hidg0" gives "/dev/hidg0".
    if (line.rfind("DEVNAME=", 0) == 0) return "/dev/" + line.substr(8);
  }
  throw std::runtime_error("no device node for " + functionDirs_[interface]);
}

void UsbGadget::Remove() noexcept {
  // configfs wants the reverse of creation: links, then the directories.
  std::error_code ignored;
  try {
    // Unplug can throw from WriteAttribute; the exception is swallowed because Remove is noexcept.
    Unplug();
  } catch (const std::exception&) {
  }
  for (size_t i = 0; i < functionDirs_.size(); ++i) {
    // The links must go before the function folders they point to; missing links are ignored.
    fs::remove(root_ + "/configs/c.1/hid.if" + std::to_string(i), ignored);
  }
  // rmdir results are ignored, so folders that were never created fail quietly.
  rmdir((root_ + "/configs/c.1").c_str());
  for (const std::string& dir : functionDirs_) rmdir(dir.c_str());
  // Clearing means a repeat call no longer touches the function folders.
  functionDirs_.clear();
  rmdir((root_ + "/strings/0x409").c_str());
  rmdir(root_.c_str());
}

}  // namespace ordwell::e2e
