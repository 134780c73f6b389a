// The page without a network: a service worker (service-worker.js, written
// by the build with every file of the page) keeps the page, the program and
// the bundled examples once the page has been opened, and serves them from
// there. It is installed once the page has loaded and is idle, so that it
// never delays the first flight; browsers allow it only on https or on this
// computer.
function whenIdle(action) {
  if (window.requestIdleCallback) requestIdleCallback(action);
  else setTimeout(action, 0);
}

if ('serviceWorker' in navigator) {
  // A new version of the page, fetched while this one flies, opens next time.
  const hadVersion = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadVersion) document.getElementById('notice').textContent =
      'Uma nova versão da página foi baixada: ela abre quando a página for recarregada.';
  });
  window.addEventListener('load', () => whenIdle(() => {
    // updateViaCache 'none': every opening with a network asks the server
    // whether the page has changed, past any HTTP cache.
    navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
      .catch((error) => console.warn('a página não ficará disponível sem rede: ' + error));
  }));
}
