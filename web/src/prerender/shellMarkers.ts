/** Names shared by the build that makes the first-screen shell, the page script that shows it, and tests. */

/** On the shell's root element (and on nothing React renders). */
export const SHELL_ATTRIBUTE = "data-opening-shell";
/** On the shell's home heading: what the start-up benchmark looks for before React has rendered. */
export const SHELL_HEADING_ATTRIBUTE = "data-shell-heading";
/** On the parts kept in place but hidden because the sign-in session decides them. */
export const SHELL_PLACEHOLDER_ATTRIBUTE = "data-shell-placeholder";
/** The `template` elements of the page carry the language of their shell in this attribute. */
export const SHELL_TEMPLATE_ATTRIBUTE = "data-shell";

/**
 * What differs between a guest and a signed-in user whose details are still loading: the plan on
 * the home page, the sign-in card, the foot of the sidebar (sign-out is there when signed in) and
 * the badges that only guests see.
 */
export const SESSION_DEPENDENT: readonly string[] = [
  '[data-testid="home-plan-name"]',
  '[data-testid="sidebar-sign-in"]',
  '[data-testid="sidebar-user-menu"]',
  "[data-session-dependent]",
];

/** On the text of the encouraging line: the phrases it picks from when the shell is shown. */
export const SHELL_PHRASES_ATTRIBUTE = "data-shell-phrases";
