pragma Singleton
import QtQml

// The emoji the room offers: the action sheet's quick reactions and the composer's emoji sheet,
// in their order. ❤️ 🎞️ ⏭️ ⚠️ ☀️ carry the variation selector U+FE0F; a reaction is sent and
// compared as exactly these characters.
QtObject {
    readonly property var quick: ["\u2764\uFE0F", "😂", "😮", "😢", "👍", "🔥"]
    readonly property var groups: [
        { heading: "Reactions", emojis: ["👍", "👎", "\u2764\uFE0F", "🔥", "😂", "🥹", "😮", "😢", "🙏", "👏", "🎉", "💯",
                                         "👀", "🤝", "💔", "🤯"] },
        { heading: "Faces", emojis: ["😀", "😅", "😊", "😉", "😍", "🥰", "😘", "😜", "🤔", "🤨", "😐", "😴", "🙄", "😬",
                                     "😭", "😤", "🥶", "🤡", "💀", "👻", "🤖", "😈", "🫡", "🫠"] },
        { heading: "Film", emojis: ["🎬", "🍿", "📺", "🎥", "⭐", "🏆", "🎭", "\u{1F39E}\uFE0F", "🔊", "💤", "\u23ED\uFE0F", "🔁"] },
        { heading: "Other", emojis: ["✅", "❌", "\u26A0\uFE0F", "❓", "❗", "💬", "📌", "🔗", "☕", "🍕", "🌙", "\u2600\uFE0F"] }
    ]
}
