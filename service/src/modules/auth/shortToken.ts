import type { ServiceModule } from "../../services.js";

export const loginModule: ServiceModule = {
  name: "login",
  register({ router, services }) {
    router.get("/login/generate_short_token", ({ user }) => {
      const { token, expiresAt } = services.tokens.issueShort(user.id);
      return { short_token: token, expires_at: expiresAt };
    });
  },
};
