#include "app/settings/DictationPaneModel.h"

#include "app/voice/LanguageName.h"
#include "core/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <thread>

namespace quillmere {

DictationPaneModel::DictationPaneModel(SettingsStore& store, std::shared_ptr<SpeechModelSource> models, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_models(std::move(models))
{
}

const std::string& DictationPaneModel::primary() const { return m_store.settings().voicePrimaryLocale; }
const std::string& DictationPaneModel::secondary() const { return m_store.settings().voiceSecondaryLocale; }

void DictationPaneModel::setPrimary(const std::string& identifier)
{
    if (identifier == primary())
        return;
    m_store.update([&identifier](Settings& settings) { settings.voicePrimaryLocale = identifier; });
    refreshStatuses();
}

void DictationPaneModel::setSecondary(const std::string& identifier)
{
    if (identifier == secondary())
        return;
    m_store.update([&identifier](Settings& settings) { settings.voiceSecondaryLocale = identifier; });
    refreshStatuses();
}

std::string DictationPaneModel::displayName(const std::string& identifier)
{
    // Naming it against itself gives the language with its region.
    return languageName(identifier, identifier);
}

std::vector<DictationPaneModel::Choice> DictationPaneModel::languageChoices(const std::string& stored) const
{
    std::vector<std::string> identifiers = m_supported;
    if (std::find(identifiers.begin(), identifiers.end(), stored) == identifiers.end())
        identifiers.insert(identifiers.begin(), stored);
    std::vector<Choice> choices;
    for (const std::string& identifier : identifiers)
        choices.push_back({identifier, displayName(identifier)});
    // UTF-8 bytes compare in the order of the code points: no locale rules.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice& a, const Choice& b) { return a.name < b.name; });
    return choices;
}

std::vector<std::string> DictationPaneModel::modelRows() const
{
    if (primary() == secondary())
        return {primary()};
    return {primary(), secondary()};
}

std::optional<SpeechModelStatus> DictationPaneModel::status(const std::string& identifier) const
{
    const auto found = m_statuses.find(identifier);
    if (found == m_statuses.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> DictationPaneModel::failure(const std::string& identifier) const
{
    const auto found = m_failures.find(identifier);
    if (found == m_failures.end())
        return std::nullopt;
    return found->second;
}

std::string DictationPaneModel::statusText(const std::string& identifier) const
{
    const auto current = status(identifier);
    if (!current)
        return {};
    switch (current->kind) {
    case SpeechModelStatus::Kind::installed: return "Installed";
    case SpeechModelStatus::Kind::unsupported: return "Not supported";
    case SpeechModelStatus::Kind::downloading: return "Downloading";
    case SpeechModelStatus::Kind::missing: return failure(identifier).value_or("Not downloaded");
    }
    return {};
}

void DictationPaneModel::loadSupportedLocales()
{
    m_supported = m_models->supportedLocales();
    Q_EMIT changed();
}

void DictationPaneModel::refreshStatuses()
{
    // Reading a model's state checks its files (tens of megabytes) against their digests: the pool
    // reads it, and only the answer to the latest question is taken.
    const std::uint64_t question = ++m_question;
    QPointer<DictationPaneModel> self(this);
    QThreadPool::globalInstance()->start([self, models = m_models, question, identifiers = std::vector{primary(), secondary()}] {
        std::vector<std::pair<std::string, SpeechModelStatus>> answers;
        for (const std::string& identifier : identifiers)
            answers.emplace_back(identifier, models->status(identifier));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, question, answers] {
                if (self)
                    self->answered(question, answers);
            },
            Qt::QueuedConnection);
    });
}

void DictationPaneModel::answered(std::uint64_t question,
                                  const std::vector<std::pair<std::string, SpeechModelStatus>>& answers)
{
    if (question != m_question)
        return;
    for (const auto& [identifier, answer] : answers) {
        // A download started from this pane is reporting into its row.
        const auto current = status(identifier);
        if (current && current->kind == SpeechModelStatus::Kind::downloading && current->fraction)
            continue;
        m_statuses[identifier] = answer;
    }
    Q_EMIT changed();
}

void DictationPaneModel::download(const std::string& identifier)
{
    m_failures.erase(identifier);
    m_statuses[identifier] = SpeechModelStatus::downloading(0.0);
    Q_EMIT changed();
    QPointer<DictationPaneModel> self(this);
    std::thread([self, models = m_models, identifier] {
        const auto post = [self](auto work) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [self, work] { if (self) work(*self); }, Qt::QueuedConnection);
        };
        std::optional<std::string> failure;
        try {
            models->download(identifier, [&post, &identifier](double fraction) {
                post([fraction, identifier](DictationPaneModel& pane) { pane.reportProgress(fraction, identifier); });
            });
        } catch (const std::exception& error) {
            failure = error.what();
        }
        post([identifier, failure](DictationPaneModel& pane) { pane.finished(identifier, failure); });
    }).detach();
}

void DictationPaneModel::reportProgress(double fraction, const std::string& identifier)
{
    const auto current = status(identifier);
    if (!current || current->kind != SpeechModelStatus::Kind::downloading)
        return;
    m_statuses[identifier] = SpeechModelStatus::downloading(fraction);
    Q_EMIT changed();
}

void DictationPaneModel::finished(const std::string& identifier, std::optional<std::string> failure)
{
    if (failure)
        m_failures[identifier] = *failure;
    // Downloading until the model's state is read again.
    m_statuses[identifier] = SpeechModelStatus::downloading();
    Q_EMIT changed();
    refreshStatuses();
}

} // namespace quillmere
