#pragma once
// The teacher's video question generator without any widget: the address and
// the entry's details, AI generation in rich mode (behind the consent gate,
// through the question cache), editing the questions, the preview of a direct
// video or a YouTube video, the open actions, the YouTube keyword search (its
// playlists, the videos of one playlist, more from the chosen video's
// channel), and publishing the set as an entry of the shared oral-video list
// with the server's list kept to match addresses already published.
//
// Guarantees: a generation result is bound to the address it was made for
// and dropped when the field holds another address by then; links leave the
// app for the browser only when they are https; publishing sends nothing
// without the teacher credential and checks the server's reply; no error
// text shown carries an address or a key. Of the search operations only the
// last one started writes the results (a search, a playlist opened or the
// back bar), and only the channel of the last video chosen fills the related
// list; nothing is written once the flows are gone.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/video_generator_flows/video_generator_services.h"
#include "app/custom_code/assessment/video_generator_flows/video_generator_state.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace quillon::video_generator {

// What the database API's answer to a publish says: accepted (status 200 and
// "success": true); readable (a JSON object) with its "error" text; and the
// entry's id when an accepted answer names one.
struct PublishReply {
    bool accepted = false;
    bool readable = false;
    QString error;
    std::optional<QString> entryId;
};
PublishReply readPublishReply(int statusCode, const QByteArray& body);
// The server list's video entries (the objects of its "videos"); nothing when
// the reply is no such list.
std::optional<QList<nlohmann::json>> readServerVideoList(const QByteArray& body);
// The address a server entry names ("videoUrl", else "video_url"); empty where none.
QString serverEntryAddress(const nlohmann::json& entry);

class VideoGeneratorFlows : public QObject {
    Q_OBJECT
public:
    // The services and the app state must outlive the flows; `chinese` tells the UI language.
    VideoGeneratorFlows(VideoGeneratorServices& services, LWAppState& appState, std::function<bool()> chinese,
                        QObject* parent = nullptr);
    ~VideoGeneratorFlows() override;

    const VideoGeneratorState& state() const { return s_; }
    QString t(const QString& english, const QString& chinese) const { return chinese_() ? chinese : english; }

    // Fields the page edits.
    void setUrl(const QString& url);
    void setLabel(const QString& v) { s_.label = v; }
    void setCategory(const QString& v) { s_.category = v; }
    void setDescription(const QString& v) { s_.description = v; }
    void setContext(const QString& v) { s_.context = v; }
    void setHints(const QString& v) { s_.hints = v; }
    void setGradeLevel(int grade);
    void setQuestion(int index, const QString& text);
    void addQuestion();
    void removeQuestion(int index);

    QCoro::Task<void> generateQuestions();

    // Preview.
    QCoro::Task<void> loadPreview(bool autoplay = false);
    QCoro::Task<void> togglePlayPreview();

    // Open actions: false when nothing was opened.
    bool openCurrentUrlInYouTube();
    bool openCurrentPlaylistInYouTube();
    static std::optional<QString> extractYouTubePlaylistId(const QString& text);

    // Keyword search. Each operation uses a client of its own; its reads are
    // bounded by the limits below.
    static constexpr int kPlaylistVideoLimit = 80;
    static constexpr int kRelatedVideoLimit = 20;
    void setSearchKeyword(const QString& keywords) { s_.searchKeyword = keywords; }
    QCoro::Task<void> searchYouTubeByKeyword();
    QCoro::Task<void> expandPlaylist(SearchRow playlist);
    void collapsePlaylistBack();
    QCoro::Task<void> useYouTubeSearchResult(SearchRow video);
    QCoro::Task<void> loadRelatedFromChannel(QString channelId, QString author, QString excludedVideoId);

    // Publishing.
    nlohmann::ordered_json buildConfigPayload() const;
    void copyConfigJson();
    QCoro::Task<void> uploadConfigToServer();
    QCoro::Task<void> fetchServerList();
    static QString normalizeUrlForMatch(const QString& address);
    std::optional<nlohmann::json> findServerEntryByUrl(const QString& address) const;

signals:
    void changed();
    // The flows replaced the texts of the fields (a generation filled them, or
    // a chosen search result put its address in).
    void fieldsReplaced();

private:
    void rebuild() { emit changed(); }
    void onUrlChanged();
    void clearPreview();
    bool openHttps(const QUrl& url);
    QCoro::Task<bool> startDirectPlayer(QUrl source, bool autoplay);

    VideoGeneratorServices& services_;
    LWAppState& appState_;
    std::function<bool()> chinese_;
    VideoGeneratorState s_;
    // Which search operation and which related list may still write.
    int searchRun_ = 0;
    int relatedRun_ = 0;
};

}  // namespace quillon::video_generator
