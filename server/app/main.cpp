// rodalivre-services: the sign-in, lobby and relay services, one per
// sub-command or all three in one process (`all`). Prints
// "rodalivre-services listening on port N" on standard output once it serves. Stops gracefully on
// SIGTERM or SIGINT: no new connections, requests in flight answered, stores
// flushed.
#include <csignal>
#include <iostream>
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include "server/app/service_host.h"
#include "server/app/service_modules.h"

namespace {

using rl::server::ServiceModule;

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

int run(rl::server::HostSettings settings, const std::vector<std::shared_ptr<ServiceModule>>& modules) {
  // Blocked before any thread starts, so every thread inherits the mask and only sigwait sees the signal.
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  rl::server::ServiceHost host(std::move(settings));
  for (const auto& module : modules) host.add(module);
  try {
    const uint16_t port = host.start();
    // The one line on standard output: scripts and tests that asked for port 0 read the port here.
    std::cout << "rodalivre-services listening on port " << port << std::endl;
  } catch (const std::exception& e) {
    host.log()->error("msg=\"cannot start\" reason=\"{}\"", e.what());
    return 1;
  }
  int received = 0;
  sigwait(&signals, &received);
  host.log()->info("msg=\"stopping\" signal={}", received == SIGTERM ? "SIGTERM" : "SIGINT");
  host.stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Roda Livre online services. Run one service per sub-command, or all of them in one process."};
  app.require_subcommand(1, 1);
  rl::server::HostSettings settings;
  const auto modules = rl::server::makeServiceModules();

  std::vector<std::pair<CLI::App*, std::vector<std::shared_ptr<ServiceModule>>>> commands;
  for (const auto& module : modules) {
    CLI::App* command = app.add_subcommand(module->name(), module->description());
    rl::server::addHostOptions(*command, settings);
    module->addOptions(*command);
    commands.push_back({command, {module}});
  }
  CLI::App* all = app.add_subcommand("all", "Every service in one process, behind one HTTP port");
  rl::server::addHostOptions(*all, settings);
  for (const auto& module : modules) module->addOptions(*all);
  commands.push_back({all, modules});

  CLI11_PARSE(app, argc, argv);
  for (const auto& [command, chosen] : commands)
    if (command->parsed()) return run(settings, chosen);
  return 2;
}
