#pragma once

#include "net/HttpResult.h"
#include "platform/Alert.h"
#include "platform/ScrollView.h"
#include "platform/ViewController.h"
#include "ui/widgets/MyUIPageControlPic.h"

#include <QPointer>
#include <QString>
#include <QStringList>

// The home tab: the banner carousel, four game buttons and six task buttons. Each appearance
// asks for the announcement (until one reply came), the banner list (at most every 300 s) and,
// once after a login, the login points.
class KorHomePageViewController : public ViewController, public HttpUtilDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 kBannerRefetchSecs = 300;
    static constexpr int kGameCount = 4;
    static constexpr int kTaskCount = 6;
    static inline const QString kAnnouncementFile = QStringLiteral("kAnnouncement.json");

    // The game screens by button tag; a tag without one opens nothing.
    static QString gameScreen(int tag);

    explicit KorHomePageViewController(QObject *parent = nullptr);

    void gameBtnAction(int tag);
    void signInBtnAction();
    void yaoyiyaoBtnAction();
    void zhuanBtnAction();
    void zhuanBtnAction2();
    void skipToOtherCenter(int tag);

    void checkAnnoucement();
    void selectPoint();
    void check_showPicImage();
    void showPicImage();
    // The push-token upload: nothing calls it, as nothing ever stores a push token.
    void insertDeviceToken();
    void httpOk(const HttpResult &result) override;

    QWidget *content() const { return m_content; }
    ScrollView *taskScrollView() const { return m_taskScrollView; }
    MyUIPageControlPic *pageControlPic() const { return m_pageControlPic; }
    bool isFirstGG() const { return m_isFirstGG; }
    QString oldAnnoucement() const { return m_oldAnnoucement; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void addGameButtons();
    void addTaskButtons();
    void announcementReply(const HttpResult &result);
    void bannerReply(const HttpResult &result);
    void pushScreen(const QString &className, bool animated);
    static void markTab(int index);

    QPointer<QWidget> m_content;
    QPointer<ScrollView> m_taskScrollView;
    QPointer<MyUIPageControlPic> m_pageControlPic;
    QPointer<Alert> m_announcementAlert;
    QString m_oldAnnoucement;
    bool m_isFirstGG = false;
};
