// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Design.h"

#include <qdrawutil.h>

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace forms {

double DesignScale(const QWidget* widget) { return widget->logicalDpiX() / kDesignDpi; }

int Scaled(int designPixels, const QWidget* widget) {
  return static_cast<int>(std::lround(designPixels * DesignScale(widget)));
}

namespace {

QRect ScaledRect(const QRect& r, double f) {
  // Scale the edges, not the sizes, so neighbouring controls keep touching.
  const int left = static_cast<int>(std::lround(r.left() * f));
  const int top = static_cast<int>(std::lround(r.top() * f));
  const int right = static_cast<int>(std::lround((r.left() + r.width()) * f));
  const int bottom = static_cast<int>(std::lround((r.top() + r.height()) * f));
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

bool PlacedByItsParent(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return qobject_cast<const QTabWidget*>(parent) ||
         qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QMenuBar*>(parent);
}

void ScaleFromDesign(QWidget* window) {
  const double f = DesignScale(window);
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    const QWidget* parent = child->parentWidget();
    if (child->isWindow() || (parent && parent->layout())) continue;
    if (PlacedByItsParent(child)) continue;
    child->setGeometry(ScaledRect(child->geometry(), f));
  }
  window->resize(ScaledRect(QRect(QPoint(0, 0), window->size()), f).size());
}

namespace {

// A designer font height (negative: pixels at 120 dpi) as points, so that the
// font scales with the screen like the geometry.
double PointSize(int fontHeight) { return std::abs(fontHeight) * 72.0 / kDesignDpi; }

void ApplyDesignFont(QWidget* widget) {
  const QVariant height = widget->property("fontHeight");
  const QVariant bold = widget->property("fontBold");
  QFont font = widget->font();
  if (height.isValid()) font.setPointSizeF(PointSize(height.toInt()));
  if (bold.isValid()) font.setBold(bold.toBool());
  widget->setFont(font);
}

// Watches every object while a window is built: setupUi sets a control's
// properties right after making it, before its children.
class DesignFontSetter final : public QObject {
 public:
  DesignFontSetter() { QCoreApplication::instance()->installEventFilter(this); }
  ~DesignFontSetter() override { QCoreApplication::instance()->removeEventFilter(this); }
  DesignFontSetter(const DesignFontSetter&) = delete;
  DesignFontSetter& operator=(const DesignFontSetter&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::DynamicPropertyChange && watched->isWidgetType()) {
      const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName();
      if (name == "fontHeight" || name == "fontBold") {
        ApplyDesignFont(static_cast<QWidget*>(watched));
      }
    }
    return false;
  }
};

}  // namespace

void BuildWithDesignFonts(const std::function<void()>& setupUi) {
  const DesignFontSetter setter;
  setupUi();
}

namespace {

// The group box of a designed form, over whatever style the application has.
class GroupBoxStyle : public QProxyStyle {
 public:
  explicit GroupBoxStyle(QStyle* base) : QProxyStyle(base) {}

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
      return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const QRect all = box->rect;
    const int textHeight = box->text.isEmpty() ? 0 : box->fontMetrics.height();
    const int textWidth = box->fontMetrics.horizontalAdvance(box->text);
    const int inset = box->fontMetrics.averageCharWidth();
    switch (part) {
      case SC_GroupBoxFrame:
        return all.adjusted(0, textHeight / 2, 0, 0);
      case SC_GroupBoxLabel:
        return QRect(all.left() + inset, all.top(), textWidth + inset / 2 * 2, textHeight);
      case SC_GroupBoxContents:
        return all.adjusted(2, std::max(textHeight, 2), -2, -2);
      default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
    const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    if (!box->text.isEmpty()) painter->setClipRegion(QRegion(box->rect).subtracted(label));
    qDrawShadeRect(painter, frame, box->palette, true, 1, 0);  // etched
    painter->restore();
    drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, box->palette,
                 box->state & State_Enabled, box->text, QPalette::WindowText);
  }
};

}  // namespace

void ApplyGroupBoxLook(QWidget* window) {
  const auto boxes = window->findChildren<QGroupBox*>();
  if (boxes.isEmpty()) return;
  // One per window, owned by it; a style given to a widget is not inherited
  // by its children, so the radio buttons keep the application's look.
  auto* style = new GroupBoxStyle(QStyleFactory::create(window->style()->name()));
  style->setParent(window);
  for (QGroupBox* box : boxes) box->setStyle(style);
}

void FitCaptionsToText(QWidget* window) {
  const int gap = Scaled(4, window);
  const auto widgets = window->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    QWidget* parent = widget->parentWidget();
    if (widget->isWindow() || !parent || parent->layout()) continue;
    if (PlacedByItsParent(widget)) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    auto* group = qobject_cast<QGroupBox*>(widget);
    const bool checkable = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
    if ((!label || label->wordWrap()) && !checkable && !group) continue;

    // A radio group needs room for its title and for its items.
    const QSize needed = group ? group->minimumSizeHint() : widget->sizeHint();
    QRect place = widget->geometry();
    if (needed.width() > place.width()) {
      place.setWidth(needed.width());
      // A label that would run into the field it names, beside it on the
      // right, grows to the left instead, as far as it must; if even the
      // parent's left edge leaves too little room, the field gives up the
      // rest of its width on the left, so it keeps its distance to whatever
      // follows it.
      QWidget* buddy = label ? label->buddy() : nullptr;
      if (buddy && buddy->parentWidget() == parent && buddy->x() >= widget->x() &&
          place.right() + gap >= buddy->x()) {
        place.moveRight(std::max(widget->geometry().right(), buddy->x() - gap - 1));
        const int leftmost = parent->contentsRect().left() + gap / 2;
        if (place.left() < leftmost) place.moveLeft(leftmost);
        const int missing = place.right() + gap + 1 - buddy->x();
        if (missing > 0) buddy->setGeometry(buddy->geometry().adjusted(missing, 0, 0, 0));
      }
    }
    place.setHeight(std::max(place.height(), needed.height()));
    widget->setGeometry(place);
  }
}

QPoint KeptWithin(const QRect& area, QPoint wanted, QSize frame) {
  const int x = std::max(std::min(wanted.x(), area.right() + 1 - frame.width()), area.left());
  const int y = std::max(std::min(wanted.y(), area.bottom() + 1 - frame.height()), area.top());
  return QPoint(x, y);
}

QRect FittedWithin(const QRect& area, QPoint wanted, QSize frame) {
  const QSize size = frame.boundedTo(area.size());
  return QRect(KeptWithin(area, wanted, size), size);
}

namespace {

QRect AvailableArea(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

bool FrameKnown(const QWidget* window) { return window->frameGeometry().size() != window->size(); }

// Moves the window, frame included, to its place within the area; a window
// too large for the area is made as large as fits (its contents then scroll).
void FitInto(QWidget* window, const QRect& area, QPoint wanted, QSize decoration) {
  const QSize frame = window->size() + decoration;
  const QRect fitted = FittedWithin(area, wanted, frame);
  if (fitted.size() != frame) window->resize(fitted.size() - decoration);
  window->move(fitted.topLeft());
}

// Once the window is on screen with its frame, fits it again with the real
// frame: back within the screen's available area if the frame sticks out,
// and at its designed size or the largest that fits, where the stand-in for
// the frame made it smaller. Then leaves, so that the user may move and size
// the window freely.
class FrameCheck : public QObject {
 public:
  FrameCheck(QWidget* window, QSize designedSize)
      : QObject(window), window_(window), designedSize_(designedSize) {
    setObjectName(QStringLiteral("FrameCheck"));
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Show) &&
        window_->isVisible() && FrameKnown(window_)) {
      const QRect frame = window_->frameGeometry();
      const QSize decoration = frame.size() - window_->size();
      const QRect area = AvailableArea(frame.topLeft());
      window_->removeEventFilter(this);
      deleteLater();
      if (area.isEmpty()) return false;
      const QRect fitted = FittedWithin(area, frame.topLeft(), designedSize_ + decoration);
      if (fitted != frame) {
        if (fitted.size() != frame.size()) window_->resize(fitted.size() - decoration);
        window_->move(fitted.topLeft());
      }
    }
    return false;
  }

 private:
  QWidget* window_;
  QSize designedSize_;
};

// One check per window, however often it is placed before it is shown.
void CheckFrameWhenShown(QWidget* window) {
  if (!window->findChild<QObject*>(QStringLiteral("FrameCheck"), Qt::FindDirectChildrenOnly)) {
    new FrameCheck(window, window->size());
  }
}

// The height the window's contents need at its width. A page inside a
// scroll area has a layout of its own, outside the window's: each is brought
// up to date first, so that what was shown or filled in since counts.
int NeededHeight(QWidget* window, QLayout* layout) {
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->layout()) child->layout()->activate();
  }
  layout->activate();
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(window->width())
                                     : layout->totalSizeHint().height();
}

// The size the window will be shown at: a hidden window's layout has not
// yet made it as large as its contents need. A window wider than the room
// for it is first made as wide as that, since a narrower window's words wrap
// into more lines.
void SizeForShowing(QWidget* window, int widest = QWIDGETSIZE_MAX) {
  QLayout* layout = window->layout();
  if (!layout || window->isVisible()) return;
  if (window->width() > widest) window->resize(widest, window->height());
  // As tall as its contents need at its width: a window lower than that
  // squeezes its rows and cuts their letters.
  const int needed = NeededHeight(window, layout);
  if (needed > window->height()) window->resize(window->width(), needed);
}

}  // namespace

void GrowToContents(QWidget* window) {
  QLayout* layout = window->layout();
  if (!layout || !window->isVisible()) return;
  const int needed = NeededHeight(window, layout);
  if (needed <= window->height()) return;
  const QRect frame = window->frameGeometry();
  const QSize decoration = frame.size() - window->size();
  window->resize(window->width(), needed);
  const QRect area = AvailableArea(frame.topLeft());
  if (!area.isEmpty()) FitInto(window, area, frame.topLeft(), decoration);
}

namespace {

// The window's contents in a frameless scroll area that asks for their whole
// size: where the screen is large enough the window shows everything and
// nothing scrolls; on a smaller screen (a laptop at 200 %) the window is made
// as large as fits and its contents scroll, so its buttons stay reachable.
class ContentsArea final : public QScrollArea {
 public:
  explicit ContentsArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QSize(); }
  bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
  // Asked at the width left beside a vertical scroll bar: a height that
  // fits only without the bar would bring the bar, and the narrower
  // contents would then need more height still.
  int heightForWidth(int width) const override {
    return widget()->heightForWidth(width - verticalScrollBar()->sizeHint().width());
  }

 protected:
  // The window's layout keeps the area's size until told: a change of the
  // contents (the overlap shown, a picture's least size) must reach it, or
  // the window is sized for what the contents were.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

void ScrollWhenTooSmall(QWidget* window) {
  // The designed layout moves into the scroll area's page.
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("Contents"));
  contents->setLayout(window->layout());
  auto* area = new ContentsArea(window);
  area->setWidget(contents);
  auto* frame = new QVBoxLayout(window);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(area);
}

void PlaceOnScreen(QWidget* window, QPoint designedTopLeft) {
  const QRect area = AvailableArea(designedTopLeft);
  if (area.isEmpty()) {
    SizeForShowing(window);
    window->move(designedTopLeft);
    return;
  }
  QSize decoration = window->frameGeometry().size() - window->size();
  if (!FrameKnown(window)) {
    decoration = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    CheckFrameWhenShown(window);
  }
  SizeForShowing(window, area.width() - decoration.width());
  FitInto(window, area, designedTopLeft, decoration);
}

QPoint BesideWithin(const QRect& anchor, const QSize& size, const QRect& area) {
  const int roomRight = area.right() - anchor.right();
  const int roomLeft = anchor.left() - area.left();
  int x = roomRight >= size.width() || roomRight >= roomLeft ? anchor.right() + 1
                                                             : anchor.left() - size.width();
  x = std::max(std::min(x, area.right() + 1 - size.width()), area.left());
  const int y = std::max(std::min(anchor.top(), area.bottom() + 1 - size.height()), area.top());
  return QPoint(x, y);
}

void PlaceBeside(QWidget* window, const QWidget* anchor) {
  const QRect frame = anchor->frameGeometry();
  const QSize decoration = window->isVisible() ? window->frameGeometry().size() - window->size()
                                               : frame.size() - anchor->size();
  QScreen* screen = anchor->screen();
  const QRect area = screen ? screen->availableGeometry() : QRect();
  SizeForShowing(window, area.isEmpty() ? QWIDGETSIZE_MAX : area.width() - decoration.width());
  if (!area.isEmpty()) {
    const QSize fits = (window->size() + decoration).boundedTo(area.size());
    if (fits != window->size() + decoration) window->resize(fits - decoration);
  }
  const QSize size = window->size() + decoration;
  // move() places the frame's top-left corner.
  window->move(BesideWithin(frame, size, area.isEmpty() ? QRect(frame.topLeft(), size) : area));
  // The guess at the frame is checked once the window manager has framed it.
  if (!window->isVisible()) CheckFrameWhenShown(window);
}

char UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point.front().unicode() < 0x80) {
    return static_cast<char>(point.front().unicode());
  }
  return '.';
}

void MakeGlyphs(const QWidget* window) {
  QList<const QWidget*> widgets(window->findChildren<const QWidget*>());
  widgets.prepend(window);
  QStringList drawn;
  QString text;
  for (char16_t c = 0x20; c < 0x7F; ++c) text += QChar(c);
  text += QStringLiteral("\u00E6\u00F8\u00E5\u00C6\u00D8\u00C5");
  const qreal ratio = window->devicePixelRatioF();
  for (const QWidget* widget : widgets) {
    const QFont& font = widget->font();
    if (drawn.contains(font.key())) continue;
    drawn.append(font.key());
    const QFontMetrics metrics(font, widget);
    QImage image(QSize(metrics.horizontalAdvance(text) + 2, metrics.height() + 2) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(1, 1 + metrics.ascent()), text);
  }
}

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

}  // namespace forms
