/*
 * Turns locations into pages on the navigator. Going, pushing, replacing and a redirecting refresh
 * all end in navigate(), which follows the redirects, matches the final location, builds the page
 * and then changes the stack. The router keeps no current location of its own: location() reads it
 * back from the navigator's entries. The navigator is made on first need, so a caller that wants
 * it under a parent widget must call navigator() before the first navigation.
 */
#include "app/loomwork/nav/lw_router.h"

#include "app/loomwork/util/debug_log.h"

#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <stdexcept>

namespace quillon {

namespace {

// Gives route paths and requested paths one form to compare: "lessons//" becomes "/lessons". The
// loop stops at one character so that the root "/" survives.
QString normalisedPath(QString path) {
    if (path.isEmpty()) return QStringLiteral("/");
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// QMap iterates in key order, so equal parameters give the same text whatever order they were
// added in: b=2 and a=1 give "?a=1&b=2".
QString withQuery(const QString& path, const QMap<QString, QString>& query) {
    if (query.isEmpty()) return path;
    QUrlQuery q;
    for (auto it = query.begin(); it != query.end(); ++it) q.addQueryItem(it.key(), it.value());
    return path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
}

}  // namespace

LWRouter::LWRouter(LWRouterConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
    // Listener ids start at 1, so a refreshId_ of 0 means that nothing was registered.
    if (config_.refreshListenable) refreshId_ = config_.refreshListenable->addListener([this] { refresh(); });
}

LWRouter::~LWRouter() {
    // The callback captures this, so it has to be gone before the router is.
    if (config_.refreshListenable && refreshId_) config_.refreshListenable->removeListener(refreshId_);
    if (navigator_)
        for (NavigatorObserver* o : config_.observers) navigator_->removeObserver(o);
}

LWRouter* LWRouter::of(const QWidget* context) {
    // Starts at the widget itself, so the navigator is accepted too. A navigator without a router
    // in its property is passed over and the search goes on upwards.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (auto* nav = qobject_cast<const LWNavigator*>(w)) {
            const QVariant r = nav->property("quillonRouter");
            if (auto* router = qobject_cast<LWRouter*>(r.value<QObject*>())) return router;
        }
    throw std::logic_error("no router above this widget");
}

LWNavigator* LWRouter::navigator(QWidget* parent) {
    // Once the navigator exists, a parent given here is ignored.
    if (navigator_) return navigator_;
    navigator_ = new LWNavigator(parent);
    navigator_->setProperty("quillonRouter", QVariant::fromValue<QObject*>(this));
    navigator_->setPageWrapper(config_.pageWrapper);
    // Attached before the first navigation, so that observers hear of the initial page as well.
    for (NavigatorObserver* o : config_.observers) navigator_->addObserver(o);
    if (config_.navigatorKey) config_.navigatorKey->attach(navigator_);
    const QString platform = config_.platformDefaultRoute;
    const QString first = (platform.isEmpty() || platform == QLatin1String("/")) ? config_.initialLocation : platform;
    // navigator_ is already set here; otherwise navigate() would call back into this method
    // without end.
    navigate(first, {}, Mode::go);
    return navigator_;
}

void LWRouter::log(const QString& line) const {
    if (config_.debugLogDiagnostics) debugLog(QStringLiteral("LWRouter: ") + line);
}

// The first match in table order wins. The query plays no part: "/Lessons/?tab=2" matches a route
// with the path "/lessons".
int LWRouter::matchIndex(const QString& location) const {
    const QString path = normalisedPath(QUrl(location).path());
    for (size_t i = 0; i < config_.routes.size(); ++i)
        if (normalisedPath(config_.routes[i].path).compare(path, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

LWRouterState LWRouter::stateFor(const QString& location, const QVariant& extra) const {
    const QUrl url(location);
    LWRouterState s;
    s.location = location;
    s.path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const QUrlQuery q(url);
    // A repeated key keeps its last value: "?a=1&a=2" gives a=2.
    for (const auto& [k, v] : q.queryItems(QUrl::FullyDecoded)) s.queryParameters.insert(k, v);
    s.extra = extra;
    const int i = matchIndex(location);
    if (i >= 0) {
        // path keeps the spelling of the request, while fullPath takes that of the table.
        s.name = config_.routes[static_cast<size_t>(i)].name;
        s.fullPath = config_.routes[static_cast<size_t>(i)].path;
    }
    return s;
}

void LWRouter::navigate(const QString& requested, const QVariant& extra, Mode mode) {
    if (!navigator_) {
        navigator(nullptr);
        // Making the navigator has just opened its initial page; going to that same location would
        // only build it a second time.
        if (mode == Mode::go && requested == location()) return;
    }
    QString target = requested;
    LWRouterState state = stateFor(target, extra);
    bool redirectLoop = false;
    if (config_.redirect) {
        // With a limit of 5, five redirects are followed; a sixth differing answer ends the loop
        // and leads to the error page. No answer, or the current target again, settles the
        // location.
        for (int hops = 0;; ++hops) {
            const auto next = config_.redirect(state);
            if (!next || *next == target) break;
            if (hops >= config_.redirectLimit) {
                redirectLoop = true;
                break;
            }
            log(QStringLiteral("redirecting to ") + *next);
            target = *next;
            // The next redirect call must see the new location; extra is carried along unchanged.
            state = stateFor(target, extra);
        }
    }
    // Set after the redirects, since each hop makes a fresh state; a navigation uses one key
    // however many hops it took.
    state.pageKey = QStringLiteral("p%1").arg(++pageCounter_);
    const char* verb = mode == Mode::go ? "going to " : mode == Mode::push ? "pushing " : "replacing with ";
    log(QString::fromLatin1(verb) + target);

    QWidget* page = nullptr;
    QString name;
    // A redirect loop is treated as no match, even if the last target is in the table.
    const int i = redirectLoop ? -1 : matchIndex(target);
    if (i >= 0) {
        const LWPage built = config_.routes[static_cast<size_t>(i)].pageBuilder(navigator_, state);
        page = built.child;
        name = built.name;
    } else {
        log(QStringLiteral("no route for ") + target + QStringLiteral(": showing the error page"));
        state.name.clear();
        if (config_.errorBuilder) page = config_.errorBuilder(navigator_, state);
    }
    // The stack is touched only now, so a builder that throws leaves it as it was. The entry
    // stores the location after redirects, not the requested one.
    switch (mode) {
    case Mode::go: navigator_->replaceAll(name, page, target); break;
    case Mode::push: navigator_->push(name, page, target); break;
    case Mode::replace:
        if (navigator_->depth() > 1) {
            navigator_->pop();
            navigator_->push(name, page, target);
        } else {
            navigator_->replaceAll(name, page, target);
        }
        break;
    }
}

void LWRouter::go(const QString& location, const QVariant& extra) { navigate(location, extra, Mode::go); }
void LWRouter::push(const QString& location, const QVariant& extra) { navigate(location, extra, Mode::push); }
void LWRouter::replace(const QString& location, const QVariant& extra) { navigate(location, extra, Mode::replace); }

QString LWRouter::namedLocation(const QString& name, const QMap<QString, QString>& queryParameters) const {
    for (const LWRouterRoute& r : config_.routes)
        if (r.name == name) return withQuery(r.path, queryParameters);
    throw std::invalid_argument((QStringLiteral("unknown route name: ") + name).toStdString());
}

void LWRouter::goNamed(const QString& name, const QMap<QString, QString>& query, const QVariant& extra) {
    // The name is looked up first, so an unknown one throws before anything is navigated.
    go(namedLocation(name, query), extra);
}

void LWRouter::pushNamed(const QString& name, const QMap<QString, QString>& query, const QVariant& extra) {
    push(namedLocation(name, query), extra);
}

bool LWRouter::canPop() const { return navigator_ && navigator_->canPop(); }

void LWRouter::pop() {
    if (!canPop()) return;
    log(QStringLiteral("popping ") + (navigator_->top() ? navigator_->top()->location : QString()));
    navigator_->pop();
}

QString LWRouter::location() const {
    if (!navigator_) return QString();
    const auto routes = navigator_->routes();
    // Searched from the top down, skipping pages pushed outside the router: with "/", "/course"
    // and an entry without location on top, the answer is "/course".
    for (auto it = routes.rbegin(); it != routes.rend(); ++it)
        if (!it->location.isEmpty()) return it->location;
    return QString();
}

void LWRouter::refresh() {
    // Counted even when the refresh changes nothing.
    ++refreshes_;
    // Only a redirect can change what a refresh shows.
    if (!config_.redirect || !navigator_) return;
    const QString here = location();
    // The redirect is asked without the extra object of the original navigation, as the stack does
    // not keep it.
    const auto next = config_.redirect(stateFor(here, {}));
    if (next && *next != here) go(*next);
}

}  // namespace quillon

#include "moc_lw_router.cpp"
