/** Loads another address in this browser window. Phone browsers only: the desktop window never leaves the app. */
export function openInThisWindow(url: string): void {
  window.location.assign(url);
}
