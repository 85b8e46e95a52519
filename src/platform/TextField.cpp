/*
 * Makes a QLineEdit behave as the phone's text field. Focus in and out drive beginEditing and
 * endEditing, which toggle the clear button, show or hide the input accessory, emit the signals
 * and tell the delegate. The keyboard type sets input-method hints, and for the three numeric pads
 * it installs a validator that filters characters. The border style and background image pick a
 * style sheet, and the image is painted beneath the line edit's own drawing. While editing, the
 * accessory is placed in keyboardFrame on the host's keyboard layer.
 */
#include "platform/TextField.h"

#include "platform/Window.h"

#include <QFocusEvent>
#include <QPainter>
#include <QValidator>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The phone's numeric keyboards have no other keys; pasted text and input-method commits are
// held to the same characters. Digits of other forms (full-width ones from an input method)
// count as the digits they are.
class KeyboardCharacters : public QValidator
{
public:
    KeyboardCharacters(TextField::KeyboardType type, QObject *parent)
        : QValidator(parent)
        , m_type(type)
    {
    }

    // Example on DecimalPad: "1a２.5" with the cursor at 3 becomes "12.5" with the cursor at 2. The
    // 'a' is dropped, and the full-width two becomes '2'. The cursor keeps its place among the
    // characters that were kept.
    State validate(QString &input, int &position) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        bool point = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            QChar out;
            // digitValue is 0–9 for digits, so every script's digit maps onto ASCII '0'–'9'.
            if (c.isDigit())
                out = QChar(u'0' + c.digitValue());
            else if (m_type == TextField::KeyboardType::DecimalPad && c == u'.')
                out = c;
            else if (m_type == TextField::KeyboardType::PhonePad && QStringView(u"+*#,;").contains(c))
                out = c;
            else
                continue;
            if (out == u'.') {
                // A second decimal point is refused, not dropped: the edit is undone.
                if (point)
                    return Invalid;
                point = true;
            }
            kept.append(out);
            if (i < position)
                ++keptBeforeCursor;
        }
        // Returning Acceptable with a rewritten input makes the line edit take the filtered text
        // rather than refuse the edit.
        input = kept;
        position = keptBeforeCursor;
        return Acceptable;
    }

private:
    TextField::KeyboardType m_type;
};
} // namespace

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    // Editing starts with a tap or from code, never because a window became active.
    setFocusPolicy(Qt::ClickFocus);
    applyLook();
    // textEdited fires only for user and input-method changes, never for setText, so
    // editingChanged does not fire on changes made from code.
    connect(this, &QLineEdit::textEdited, this, &TextField::editingChanged);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (TextFieldDelegate *d = delegate())
            d->textFieldShouldReturn(this);
    });
}

TextField::~TextField()
{
    // The accessory may have been reparented to the window, so it would otherwise outlive the
    // field. The QPointer is null if the window already deleted it.
    if (m_accessory)
        delete m_accessory.data();
}

void TextField::setDelegate(TextFieldDelegate *delegate) { m_delegate.set(delegate); }

TextFieldDelegate *TextField::delegate() const { return m_delegate.get(); }

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (type) {
    case KeyboardType::NumberPad:
        hints = Qt::ImhDigitsOnly;
        break;
    case KeyboardType::DecimalPad:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case KeyboardType::PhonePad:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case KeyboardType::EmailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case KeyboardType::URL:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    case KeyboardType::NumbersAndPunctuation:
        hints = Qt::ImhPreferNumbers;
        break;
    case KeyboardType::Default:
        break;
    }
    // Only the keyboard's own hints change; others (no prediction, no capitals) stay.
    constexpr Qt::InputMethodHints keyboardHints = Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly
                                                   | Qt::ImhDialableCharactersOnly | Qt::ImhEmailCharactersOnly
                                                   | Qt::ImhUrlCharactersOnly | Qt::ImhPreferNumbers;
    setInputMethodHints((inputMethodHints() & ~keyboardHints) | hints);

    const bool numeric =
        type == KeyboardType::NumberPad || type == KeyboardType::DecimalPad || type == KeyboardType::PhonePad;
    // QLineEdit::setValidator does not delete the previous validator. Ours is parented to the
    // field, so without the delete below each type change would leave one behind until the field
    // dies.
    const QValidator *old = validator();
    const bool ours = dynamic_cast<const KeyboardCharacters *>(old) != nullptr;
    if (numeric)
        setValidator(new KeyboardCharacters(type, this));
    else if (ours)
        setValidator(nullptr);
    if (ours)
        delete old;
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    applyLook();
}

void TextField::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    applyLook();
}

void TextField::applyLook()
{
    QString sheet;
    // A background image overrides the border style, and the transparent background lets the
    // pixmap drawn in paintEvent show through.
    if (!m_background.isNull())
        sheet = u"QLineEdit { background: transparent; border: none; padding: 0 4px; }"_s;
    else if (m_borderStyle == BorderStyle::RoundedRect)
        sheet =
            u"QLineEdit { background: white; border: 1px solid rgb(200,200,200); border-radius: 5px; padding: 0 6px; }"_s;
    else if (m_borderStyle == BorderStyle::Line || m_borderStyle == BorderStyle::Bezel)
        sheet = u"QLineEdit { background: white; border: 1px solid rgb(120,120,120); padding: 0 4px; }"_s;
    else
        sheet = u"QLineEdit { background: transparent; border: none; padding: 0; }"_s;
    setStyleSheet(sheet);
    update();
}

void TextField::paintEvent(QPaintEvent *event)
{
    if (!m_background.isNull()) {
        // The painter is scoped so it ends before the base class opens its own painter on the same
        // widget.
        QPainter painter(this);
        painter.drawPixmap(rect(), m_background);
    }
    QLineEdit::paintEvent(event);
}

void TextField::setInputAccessoryView(QWidget *accessory)
{
    if (m_accessory == accessory)
        return;
    // Deletion is deferred so that an accessory still handling an event is not destroyed under it.
    if (m_accessory)
        m_accessory->deleteLater();
    m_accessory = accessory;
    // The height is taken as given, before keyboardFrame stretches it to at least
    // kKeyboardMinimumHeight.
    m_accessoryHeight = accessory ? accessory->height() : 0;
    if (!accessory)
        return;
    // Tapping the accessory must not take the focus away from the field.
    accessory->setFocusPolicy(Qt::NoFocus);
    const auto children = accessory->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);
    accessory->hide();
    // Passing the current state places the new accessory at once if the field is already being
    // edited.
    showAccessory(m_editing);
}

bool TextField::becomeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextField::resignFirstResponder()
{
    // Focus lost through a window switch or a popup leaves editing on without focus. In that case
    // editing is ended directly, because clearFocus would send no event.
    if (hasFocus())
        clearFocus();
    else if (m_editing)
        endEditing();
    return true;
}

void TextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // beginEditing returns early while already editing, so focus coming back after a window switch
    // is not reported twice.
    beginEditing();
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a context menu does not end editing on the phone.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    endEditing();
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void TextField::updateClearButton()
{
    setClearButtonEnabled(m_clearButtonMode == ViewMode::Always
                          || (m_clearButtonMode == ViewMode::WhileEditing && m_editing)
                          || (m_clearButtonMode == ViewMode::UnlessEditing && !m_editing));
}

void TextField::beginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    updateClearButton();
    showAccessory(true);
    emit editingDidBegin();
    if (TextFieldDelegate *d = delegate())
        d->textFieldDidBeginEditing(this);
}

void TextField::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    updateClearButton();
    showAccessory(false);
    emit editingDidEnd();
    if (TextFieldDelegate *d = delegate())
        d->textFieldDidEndEditing(this);
}

void TextField::showAccessory(bool shown)
{
    if (!m_accessory)
        return;
    if (!shown) {
        m_accessory->hide();
        return;
    }
    // Without a host, that is when the field is itself a top-level widget, the accessory stays
    // hidden.
    QWidget *host = keyboardHost();
    if (!host)
        return;
    // In the phone's window it lies above the screens, below the progress overlay and alerts.
    if (auto *phone = qobject_cast<Window *>(host))
        phone->addToLayer(m_accessory, Window::Layer::Keyboard, false);
    else if (m_accessory->parentWidget() != host)
        m_accessory->setParent(host);
    m_accessory->setGeometry(keyboardFrame());
    m_accessory->show();
    // A plain host has no layers, so the accessory is raised above its siblings instead.
    if (!qobject_cast<Window *>(host))
        m_accessory->raise();
}

QWidget *TextField::keyboardHost() const
{
    // The nearest phone Window among the ancestors wins over the top-level widget, which may be a
    // larger desktop window around it.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *phone = qobject_cast<Window *>(w))
            return phone;
    QWidget *top = window();
    return top == this ? nullptr : top;
}

QRect TextField::keyboardFrame() const
{
    const QWidget *host = keyboardHost();
    if (!host)
        return {};
    // Example: in a 320×480 host, a 44-high accessory gets (0,430,320,50), while a 216-high one
    // gets (0,264,320,216).
    const int h = std::max(m_accessoryHeight, kKeyboardMinimumHeight);
    return QRect(0, host->height() - h, host->width(), h);
}
