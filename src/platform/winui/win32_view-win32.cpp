#include "platform/winui/win32_view.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

#include "platform/win32/wide_text.h"
#include "platform/winui/icon_ids.h"

namespace vantrel::winui {
namespace {

using win32::Utf8FromWide;
using win32::WideFromUtf8;

constexpr wchar_t kWindowClass[] = L"frmVantrelP";
// The form was laid out in twips; at 15 twips a pixel these are its pixel places.
constexpr SIZE kClientSize{337, 116};
constexpr RECT kLabStat{8, 8, 8 + 321, 8 + 33};
constexpr RECT kLabLocal{8, 56, 8 + 321, 56 + 17};
constexpr RECT kCmdStop{112, 88, 112 + 121, 88 + 25};
constexpr int kCmdStopId = 1;
constexpr UINT_PTR kTimer1Id = 1;
constexpr UINT_PTR kPollId = 2;
constexpr UINT kHideAfterMinimise = WM_APP + 2;
constexpr UINT kTrayIconId = 1;
constexpr wchar_t kEllipsis = L'\u2026';

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

void RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = Instance();
    window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&window_class) != 0;
  }();
  (void)registered;
}

int IconId(TrayIconKind icon) {
  switch (icon) {
    case TrayIconKind::kWorking: return VANTREL_ICON_WORKING;
    case TrayIconKind::kFailed: return VANTREL_ICON_FAILED;
    case TrayIconKind::kIdle: break;
  }
  return VANTREL_ICON_IDLE;
}

HICON LoadIconSized(TrayIconKind icon, int metric_x, int metric_y) {
  return static_cast<HICON>(::LoadImageW(Instance(), MAKEINTRESOURCEW(IconId(icon)), IMAGE_ICON,
                                         ::GetSystemMetrics(metric_x), ::GetSystemMetrics(metric_y), LR_SHARED));
}

HWND MakeControl(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, const RECT& place, int id,
                 HFONT font) {
  HWND control = ::CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

// Measures texts in a label's font.
class TextMeter {
 public:
  explicit TextMeter(HWND label) : label_(label), dc_(::GetDC(label)) {
    old_ = ::SelectObject(dc_, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  }
  ~TextMeter() {
    ::SelectObject(dc_, old_);
    ::ReleaseDC(label_, dc_);
  }
  TextMeter(const TextMeter&) = delete;
  TextMeter& operator=(const TextMeter&) = delete;
  int Width(const std::wstring& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

 private:
  HWND label_;
  HDC dc_;
  HGDIOBJ old_;
};

bool IsTrailSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The first |n| code units of |text|, or fewer so that no surrogate pair is cut.
std::wstring Head(const std::wstring& text, std::size_t n) {
  if (n > 0 && n < text.size() && IsTrailSurrogate(text[n])) --n;
  return text.substr(0, n);
}
std::wstring Tail(const std::wstring& text, std::size_t n) {
  std::size_t from = text.size() - n;
  if (from < text.size() && IsTrailSurrogate(text[from])) ++from;
  return text.substr(from);
}

// |text| as it fits |width| with an ellipsis at its end or in its middle: the longest such
// form that fits.
std::wstring Elided(const TextMeter& meter, const std::wstring& text, int width, bool middle) {
  if (meter.Width(text) <= width) return text;
  auto form = [&](std::size_t kept) {
    if (!middle) return Head(text, kept) + kEllipsis;
    return Head(text, (kept + 1) / 2) + kEllipsis + Tail(text, kept / 2);
  };
  std::size_t low = 0;
  std::size_t high = text.size();
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (meter.Width(form(mid)) <= width) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return form(low);
}

}  // namespace

bool Win32View::TrayHostPresent() { return ::FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

Win32View::Win32View(TrayProbe tray_available, TrayNotify notify)
    : tray_available_(std::move(tray_available)), notify_(std::move(notify)) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  RegisterWindowClass(&Win32View::WindowProc);
  taskbar_created_ = ::RegisterWindowMessageW(L"TaskbarCreated");

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, kClientSize.cx, kClientSize.cy};
  ::AdjustWindowRectEx(&frame, style, FALSE, 0);
  window_ = ::CreateWindowExW(0, kWindowClass, L"Vantrel", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, Instance(),
                              this);
  if (window_ == nullptr) return;

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);

  // SS_NOTIFY: the labels take the mouse, so their tool tips see it. Their texts are shown
  // as they are: no prefix characters.
  labStat = MakeControl(window_, L"STATIC", L"Ready", SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX | SS_NOTIFY | WS_BORDER,
                        kLabStat, 0, font_);
  labLocal = MakeControl(window_, L"STATIC", L"", SS_CENTER | SS_NOPREFIX | SS_NOTIFY, kLabLocal, 0, font_);
  cmdStop = MakeControl(window_, L"BUTTON", L"Stop Vantrel", BS_PUSHBUTTON | WS_TABSTOP, kCmdStop, kCmdStopId, font_);

  tips_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, Instance(),
                            nullptr);
  for (HWND label : {labStat, labLocal}) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Long texts need a width to wrap at; an address may be long.
  ::SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);

  SetIcon(TrayIconKind::kIdle);
}

Win32View::~Win32View() {
  if (window_ != nullptr) {
    RemoveTrayIcon();
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  if (font_ != nullptr) ::DeleteObject(font_);
}

void Win32View::AttachForm(FormEvents& form) {
  form_ = &form;
  ArmTimer(false);
  if (stop_pending_delivery_) {
    stop_pending_delivery_ = false;
    PassStopRequest();
  }
}

void Win32View::ShowElided(HWND label, const std::string& text, bool middle) {
  const std::wstring full = WideFromUtf8(text);
  RECT inside{};
  ::GetClientRect(label, &inside);
  std::wstring shown;
  {
    TextMeter meter(label);
    shown = Elided(meter, full, inside.right - inside.left, middle);
  }
  ::SetWindowTextW(label, shown.c_str());
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(label);
  std::wstring tip = shown == full ? std::wstring() : full;
  tool.lpszText = tip.data();
  ::SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32View::SetStatus(const std::string& text) {
  if (window_ == nullptr) return;
  ShowElided(labStat, text, false);
  ::UpdateWindow(labStat);
}

void Win32View::SetLocalCaption(const std::string& text) {
  if (window_ != nullptr) ShowElided(labLocal, text, true);
}

void Win32View::SetCaption(const std::string& text) {
  if (window_ != nullptr) ::SetWindowTextW(window_, WideFromUtf8(text).c_str());
}

void Win32View::SetIcon(TrayIconKind icon) {
  icon_kind_ = icon;
  if (window_ == nullptr) return;
  ::SendMessageW(window_, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconSized(icon, SM_CXICON, SM_CYICON)));
  ::SendMessageW(window_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconSized(icon, SM_CXSMICON, SM_CYSMICON)));
  if (tray_shown_) TrayCall(NIM_MODIFY);
  RetryTrayIcon();
}

void Win32View::SetTrayTip(const std::string& tip) {
  tray_tip_ = tip;
  if (tray_shown_) TrayCall(NIM_MODIFY);
  RetryTrayIcon();
}

void Win32View::RetryTrayIcon() {
  if (tray_wanted_ && !tray_shown_ && !quit_requested_ && window_ != nullptr) tray_shown_ = TrayCall(NIM_ADD);
}

bool Win32View::TrayCall(DWORD what) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = LoadIconSized(icon_kind_, SM_CXSMICON, SM_CYSMICON);
  const std::wstring tip = WideFromUtf8(tray_tip_);
  std::wcsncpy(data.szTip, tip.c_str(), std::size(data.szTip) - 1);
  if (notify_) return notify_(what, data);
  return ::Shell_NotifyIconW(what, &data) != FALSE;
}

void Win32View::AddTrayIcon() {
  if (quit_requested_ || window_ == nullptr) return;
  tray_wanted_ = true;
  if (tray_shown_) {
    TrayCall(NIM_MODIFY);
    return;
  }
  tray_shown_ = TrayCall(NIM_ADD);
}

void Win32View::RemoveTrayIcon() {
  tray_wanted_ = false;
  if (!tray_shown_) return;
  TrayCall(NIM_DELETE);
  tray_shown_ = false;
}

bool Win32View::IsMinimized() const { return window_ != nullptr && ::IsIconic(window_); }

void Win32View::ShowWindow() {
  if (window_ != nullptr) ::ShowWindow(window_, SW_SHOW);
}

void Win32View::HideWindow() {
  // Without a notification area, or without the icon in it, there would be no way back to
  // a hidden window.
  if (window_ == nullptr || !tray_available_ || !tray_available_() || !tray_shown_) return;
  ::ShowWindow(window_, SW_HIDE);
}

void Win32View::ShowStopPending() {
  if (window_ == nullptr) return;
  ::EnableWindow(cmdStop, FALSE);
  ::SetWindowTextW(cmdStop, L"Waiting To Exit");
  ::UpdateWindow(cmdStop);
}

// The tick sets its interval every time; only a new value starts the period over, so the
// ticks keep their place instead of drifting by the time each tick takes.
void Win32View::SetTimerInterval(int milliseconds) {
  milliseconds = std::max(milliseconds, 0);
  const bool changed = milliseconds != interval_ms_;
  interval_ms_ = milliseconds;
  ArmTimer(changed);
}

void Win32View::SetTimerEnabled(bool enabled) {
  timer_enabled_ = enabled;
  ArmTimer(false);
}

void Win32View::ArmTimer(bool restart) {
  if (window_ == nullptr) return;
  const bool run = form_ != nullptr && timer_enabled_ && interval_ms_ > 0 && !quit_requested_;
  if (!run) {
    if (timer_running_) ::KillTimer(window_, kTimer1Id);
    timer_running_ = false;
  } else if (restart || !timer_running_) {
    // SetTimer on a running timer starts its period over.
    timer_running_ = ::SetTimer(window_, kTimer1Id, static_cast<UINT>(interval_ms_), nullptr) != 0;
  }
}

void Win32View::Quit(int exit_code) {
  if (quit_requested_) return;
  quit_requested_ = true;
  exit_code_ = exit_code;
  ArmTimer(false);
  if (window_ != nullptr) {
    ::KillTimer(window_, kPollId);
    RemoveTrayIcon();
    // Wakes the message loop, which ends at once.
    ::PostMessageW(window_, WM_NULL, 0, 0);
  }
}

void Win32View::PassStopRequest() {
  if (quit_requested_) return;
  if (form_ == nullptr) {
    stop_pending_delivery_ = true;
    return;
  }
  form_->RequestStop();
}

void Win32View::SetPoll(std::function<void()> poll, int milliseconds) {
  poll_ = std::move(poll);
  if (window_ != nullptr && !quit_requested_) ::SetTimer(window_, kPollId, static_cast<UINT>(milliseconds), nullptr);
}

HWND Win32View::Control(const std::string& name) const {
  if (name == "labStat") return labStat;
  if (name == "labLocal") return labLocal;
  if (name == "cmdStop") return cmdStop;
  return nullptr;
}

std::string Win32View::ToolTip(HWND control) const {
  wchar_t text[4096] = L"";
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  ::SendMessageW(tips_, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return Utf8FromWide(text);
}

void Win32View::OnTrayClick(UINT mouse_message) {
  switch (mouse_message) {
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      ::ShowWindow(window_, SW_RESTORE);
      ::ShowWindow(window_, SW_SHOW);
      ::SetForegroundWindow(window_);
      break;
    case WM_RBUTTONUP:
      // Only to the front: a hidden window stays hidden.
      ::SetForegroundWindow(window_);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK Win32View::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* view = reinterpret_cast<Win32View*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr || view->window_ == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return view->Handle(message, wparam, lparam);
}

LRESULT Win32View::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == taskbar_created_ && taskbar_created_ != 0) {
    // The shell started (again): the icon goes into its new notification area. A hidden
    // window whose icon it did not take is put back on the taskbar, minimised.
    // The message also comes to a shell that still has the icon (a change of screen
    // resolution): adding it again fails there, and the icon is still shown.
    if (tray_wanted_ && !quit_requested_) {
      tray_shown_ = TrayCall(NIM_ADD) || (tray_shown_ && TrayCall(NIM_MODIFY));
      if (!tray_shown_ && !::IsWindowVisible(window_)) ::ShowWindow(window_, SW_SHOWMINNOACTIVE);
    }
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kCmdStopId && HIWORD(wparam) == BN_CLICKED) PassStopRequest();
      return 0;
    case WM_CLOSE:
      // Closing the window is a stop request; the window stays until the form quits.
      PassStopRequest();
      return 0;
    case WM_SIZE:
      if (wparam == SIZE_MINIMIZED) {
        minimized_ = true;
        // Without a notification area there would be no way back to a hidden window.
        if (!tray_available_ || !tray_available_()) return 0;
        AddTrayIcon();
        // Hidden right after the change of state, not inside it.
        ::PostMessageW(window_, kHideAfterMinimise, 0, 0);
      } else if (wparam == SIZE_RESTORED && minimized_) {
        minimized_ = false;
        // Back from the tray: the icon is shown only while the window is in it.
        RemoveTrayIcon();
      }
      return 0;
    case kHideAfterMinimise:
      if (::IsIconic(window_) && tray_shown_) ::ShowWindow(window_, SW_HIDE);
      return 0;
    case kTrayMessage:
      if (wparam == kTrayIconId) OnTrayClick(static_cast<UINT>(LOWORD(lparam)));
      return 0;
    case WM_TIMER:
      if (wparam == kTimer1Id && form_ != nullptr && !quit_requested_) form_->Timer1_Timer();
      if (wparam == kPollId && poll_ && !quit_requested_) poll_();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The session ends: a stop, and a tick right away so an idle program ends now.
      if (wparam && !quit_requested_) {
        PassStopRequest();
        if (form_ != nullptr && !quit_requested_) form_->Timer1_Timer();
      }
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wparam, lparam);
  }
}

}  // namespace vantrel::winui
