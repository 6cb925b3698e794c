/*
 * Keeps one factory per command in a single registry. Static initialisers in each window's source
 * fill it, and the main window looks commands up in it.
 */
#include "gui/framework/CommandRegistry.h"

#include <QtGlobal>

namespace pondra::gui {

CommandRegistry &CommandRegistry::instance()
{
    // A function-local static is built on first use, so registrations made from other files'
    // static initialisers never find it unbuilt.
    static CommandRegistry registry;
    return registry;
}

bool CommandRegistry::add(Command command, CommandFactory factory)
{
    CommandFactory &slot = m_factories[size_t(command)];
    Q_ASSERT_X(!slot, "CommandRegistry::add", "a command is served by one window");
    slot = std::move(factory);
    return true;
}

const CommandFactory *CommandRegistry::find(Command command) const
{
    const CommandFactory &factory = m_factories[size_t(command)];
    // An empty std::function means no window serves the command, and the caller gets null.
    return factory ? &factory : nullptr;
}

} // namespace pondra::gui
